// The scene: owns the graphics device and everything the user sees and hears, runs the frame,
// and offers the operations that the window, the keyboard, the menu and scene files call.
// So far it creates the device, clears and shows the window each frame, and keeps the
// configuration and the recent and favourite file lists.
#pragma once

#include "app/Config.h"
#include "app/RecentFileNameList.h"
#include "graph/Graph.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IVRDevice;

namespace inputdevice {
class CJoystick;
}

namespace platform {
class CInputState;
class CWindowImp;
}  // namespace platform

class CSceneView {
public:
    enum ERecentList {
        kRecentModel,
        kRecentMotion,
        kRecentVoice,
        kRecentField,
        kRecentBGM,
        kRecentPlayerModel,
        kRecentListCount
    };
    enum EFavoriteList {
        kFavoriteModel,
        kFavoriteMotion,
        kFavoriteVoice,
        kFavoriteField,
        kFavoriteBGM,
        kFavoritePlayerModel,
        kFavoriteVRController,
        kFavoriteListCount
    };

    CSceneView();
    virtual ~CSceneView();
    CSceneView(const CSceneView&) = delete;
    CSceneView& operator=(const CSceneView&) = delete;

    // On false GetErrorText holds one line per failed step.
    bool Initialize(platform::CWindowImp* window, int32_t width, int32_t height, int32_t runType,
                    int32_t multisampleCount, int32_t textureFilter, int32_t sound3D,
                    int32_t leapMotion, IVRDevice* vrDevice, inputdevice::CJoystick* joystick,
                    int32_t languageIndex);
    // Releases everything in reverse order of creation; safe at any time and more than once.
    void Shutdown();
    // One update and draw; false ends the program.
    bool Frame(const platform::CInputState& keys, inputdevice::CJoystick* joystick);
    bool UpdateViewSize(int32_t width, int32_t height, int32_t multisampleCount,
                        int32_t leapMotion);
    const std::string& GetErrorText() const { return m_errorText; }

    bool LoadScene(std::string_view path);
    bool LoadCharacterModel(int32_t character, std::string_view path, bool isPlayer);
    // Loads the first dropped file that lies in the model folder into the selected character.
    void OpenDroppedFiles(const std::vector<std::string>& paths);
    void OnSpeechResult(std::string_view text);
    // Saves the configuration and then the thirteen file lists.
    void SaveFileLists();

    // Keyboard and mouse commands.
    void ExecuteKeyCommand(int32_t virtualKey);
    void ToggleMenu();
    void MenuCursorUp();
    void MenuCursorDown();
    void MenuConfirm();

    graph::CGraph* GetGraph() { return m_graph.get(); }
    const CConfig& GetConfig() const { return m_config; }
    const CRecentFileNameList& GetRecentList(ERecentList list) const { return m_recentLists[list]; }
    const std::string& GetSpeechText() const { return m_speechText; }
    double GetFrameRate() const { return m_frameRate; }
    uint64_t GetFrameCount() const { return m_totalFrameCount; }

    static const char* const kRecentListFiles[kRecentListCount];
    static const char* const kFavoriteListFiles[kFavoriteListCount];
    static constexpr const char* kModelFolder = "UserFile\\Model\\";

private:
    bool Fail(const std::string& line);
    bool IsVRInitialized() const;
    void LoadFileLists();
    bool Update(double elapsedSeconds, const platform::CInputState& keys);
    bool Draw();

    // Context.
    platform::CWindowImp* m_window = nullptr;
    int32_t m_runType = 2;
    int32_t m_textureFilter = 0;
    int32_t m_leapMotion = 0;
    int32_t m_languageIndex = 0;
    IVRDevice* m_vrDevice = nullptr;
    CConfig m_config;
    bool m_hasContext = false;
    std::string m_errorText;
    // Graphics.
    std::unique_ptr<graph::CGraph> m_graph;
    int32_t m_multisampleCount = 0;
    int32_t m_viewWidth = 0;
    int32_t m_viewHeight = 0;
    // Content.
    int32_t m_selectedCharacter = 0;
    std::string m_speechText;
    // File lists.
    std::array<CRecentFileNameList, kRecentListCount> m_recentLists;
    std::array<CRecentFileNameList, kFavoriteListCount> m_favoriteLists;
    bool m_areListsLoaded = false;
    // Timing.
    uint64_t m_lastCounter = 0;
    uint64_t m_frameCount = 0;
    uint64_t m_totalFrameCount = 0;
    uint32_t m_lastFrameRateTime = 0;
    double m_frameRate = 0.0;
};
