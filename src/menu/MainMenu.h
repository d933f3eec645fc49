// The in-scene menu: the page shown, what its entries do, the file lists built in the
// background, and the per-frame step that finishes a list and makes the boards' sprites. It
// reaches the scene only through IMenuHost.
#pragma once

#include "menu/CharacterPages.h"
#include "menu/FileListTask.h"
#include "menu/Menu.h"
#include "menu/MenuHost.h"
#include "menu/MenuMeshes.h"
#include "menu/MenuPages.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct SPolyDrawPass;

namespace graph {
class CGraph;
}

class CMainMenu {
public:
    // The lists whose last choice the menu remembers.
    enum EChosenList {
        kChosenModel,
        kChosenMotion,
        kChosenVoice,
        kChosenField,
        kChosenBGM,
        kChosenPlayer,
        kChosenAccessory,
        kChosenScene,
        kChosenListCount
    };
    static constexpr const char* kScriptFolder = "UserFile\\Script";

    explicit CMainMenu(IMenuHost& host);
    virtual ~CMainMenu();
    CMainMenu(const CMainMenu&) = delete;
    CMainMenu& operator=(const CMainMenu&) = delete;

    // Makes the mark sprites and reads the two meshes; false with GetErrorText on any failure.
    bool Init(graph::CGraph& graph);
    void Release();

    // Opens the top page when closed, closes the menu when open.
    void Toggle();
    // Performs the selected entry of the page shown.
    void Enter();
    // The selected slider, favourite or bone: `milliseconds` of the frame, negative to
    // decrease; fine a quarter of the step, coarse three times it.
    void Adjust(float milliseconds, bool isFine, bool isCoarse);
    void SelectPrevious();
    void SelectNext();
    // Every frame: shows a finished file list, makes one board's sprite, and keeps the voice
    // slider with the voice.
    void Update();
    bool Draw(const SPolyDrawPass& pass, graph::CGraph& graph);

    bool IsOpen() const { return m_page != 0; }
    // A file list is being built: nothing may change the list or perform an entry.
    bool IsBusy() const { return m_pendingPage != 0; }
    int32_t GetPage() const { return m_page; }
    const CMenu& GetMenu() const { return m_menu; }
    const std::string& GetLastChosen(EChosenList list) const { return m_lastChosen[list]; }
    // The files of the file or recent page shown; entry 0 is "none".
    const std::vector<SMenuFile>& GetFiles() const { return m_files; }
    CFolderCache& GetFolderCache() { return m_folderCache; }
    // The bones enabled for bone operation on page 26.
    const std::set<std::string>& GetEnabledBones() const
    {
        return m_characterPages.GetEnabledBones();
    }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    void OpenPage(int32_t page, float order = 0);
    // Places the menu in front of the viewer and fills it with the labels, translated.
    bool ShowPage(int32_t page, const std::vector<std::string>& labels, bool isCentred);
    void Close();
    void LeavePage();

    // Fixed pages.
    void ShowTablePage(const SMenuPage& page);
    void RefreshTablePage(const SMenuPage& page);
    void EnterTableEntry(const SMenuPage& page, const SMenuEntry& entry);
    void EnterSpecial(const SMenuPage& page, EMenuSpecial special);
    void AdjustSlider(size_t index, const SMenuEntry& entry, float step);
    float GetSetting(EMenuSetting setting) const;
    void SetSetting(EMenuSetting setting, float value);

    // File and recent pages.
    void StartFileList(int32_t page, float order);
    void ShowFilePage(int32_t page, std::vector<SMenuFile> files);
    void ShowRecentPage(int32_t page);
    void EnterFile();
    void AdjustFavorite(float milliseconds);
    void SelectLastChosen();
    EMenuFileKind GetPageKind() const;
    EChosenList GetPageList() const;
    bool IsFilePage() const;
    bool HasFavorites() const;

    // Pages of the scene's characters, scripts and devices.
    void ShowCharacterPage(int32_t page);
    void ShowScriptPage();
    void ShowDevicePage(int32_t page, std::vector<std::string> labels);
    void MarkCameraMaskDevice();

    IMenuHost& m_host;
    CCharacterPages m_characterPages;
    graph::CGraph* m_graph = nullptr;
    CMenu m_menu;
    CMenuMeshes m_meshes;
    int32_t m_page = 0;
    std::array<std::string, kChosenListCount> m_lastChosen;
    // The file page shown and the one being built.
    std::vector<SMenuFile> m_files;
    CFolderCache m_folderCache;
    CFileListTask m_fileListTask;
    int32_t m_pendingPage = 0;
    std::vector<std::string> m_scripts;
    // The headset controller whose model the controller pages set.
    int32_t m_chosenController = -1;
    // The voice slider: moved by Adjust, it sets the voice's position once adjusting stops.
    bool m_isAdjusting = false;
    bool m_isVoiceSeekPending = false;
    std::string m_errorText;
};
