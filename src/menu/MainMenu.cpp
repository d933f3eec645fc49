/*
 * Drives the menu. Each page number is turned into labels for the CMenu, and Enter and Adjust
 * input is routed to file lists, character pages, scripts, device lists or table pages found by
 * FindMenuPage. File and scene pages are built asynchronously: StartFileList records
 * m_pendingPage, and Update shows the page once the list task has finished. Settings go through
 * GetSetting and SetSetting, which send character settings to CCharacterPages and everything else
 * to the host. Every page change passes through ShowPage, which calls LeavePage on the old page
 * first, so leaving the materials page always saves its rates.
 */
#include "menu/MainMenu.h"

#include "character/CharacterManager.h"
#include "foundation/FileSystem.h"
#include "foundation/TextConvert.h"

#include <algorithm>
#include <cmath>

namespace {

struct SFileFolder {
    const char* folder;
    std::vector<std::string> extensions;
};

// One audio extension list, shared by the voice and BGM folders.
const std::vector<std::string> kAudio = {"flac", "mp3", "wma", "wav"};

// By file kind, then the accessories and the scenes.
const SFileFolder kFileFolders[] = {
    {"UserFile\\Model", {"pmx"}}, {"UserFile\\Motion", {"vmd", "vpd"}},
    {"UserFile\\Voice", kAudio},  {"UserFile\\Field", {"mqo", "pmx", "qxr"}},
    {"UserFile\\BGM", kAudio},    {"UserFile\\Model", {"pmx"}},
};
// The table is indexed by EMenuFileKind, so it needs one folder per kind, in enum order.
static_assert(std::size(kFileFolders) == static_cast<size_t>(EMenuFileKind::Count));
const SFileFolder kAccessoryFolder = {"UserFile\\Accessory", {"pmx"}};
const SFileFolder kSceneFolder = {"Setting", {"scn"}};

// The sort pages' orders.
constexpr float kByName = 0;
constexpr float kByDate = 1;
// Only kByName gives name order, so the favourites order lists newest first, as StartFileList maps
// any other value.
constexpr float kFavorites = 2;

// One adjust step: 0.001 per millisecond, a quarter of it fine, three times it coarse.
float AdjustStep(float milliseconds, bool isFine, bool isCoarse)
{
    // For example, 40 ms gives 0.04, coarse gives 0.12, fine gives 0.01, and both together give
    // 0.03.
    float step = 0.001f * milliseconds;
    if (isCoarse) step *= 3.0f;
    if (isFine) step *= 0.25f;
    return step;
}

std::string Sjis(const char* utf8)
{
    // Table labels and notices are written in UTF-8 and converted to CP932 before the menu shows
    // them.
    return text::Utf8ToCp932(utf8);
}

}  // namespace

CMainMenu::CMainMenu(IMenuHost& host) : m_host(host), m_characterPages(host) {}

CMainMenu::~CMainMenu()
{
    Release();
}

bool CMainMenu::Init(graph::CGraph& graph)
{
    // Releases first, so a second Init starts from nothing.
    Release();
    m_errorText.clear();
    m_graph = &graph;
    if (!m_menu.CreateMarkSprites(graph, m_host.GetMenuLanguageIndex())) {
        m_errorText = "the menu's mark sprites could not be created\n";
        return false;
    }
    if (!m_meshes.Load(graph)) {
        m_errorText = m_meshes.GetErrorText();
        // If the meshes fail, the mark sprites are released as well, so Init leaves nothing
        // half-made.
        m_menu.ReleaseMarkSprites();
        return false;
    }
    return true;
}

void CMainMenu::Release()
{
    // A list still being built is waited for: its thread uses the folder cache.
    if (m_pendingPage != 0) m_fileListTask.TakeResult();
    // m_pendingPage is cleared only after the wait, so Update cannot show a page from a task that
    // has been dropped.
    m_pendingPage = 0;
    m_menu.Clear();
    m_page = 0;
    m_meshes.Release();
    m_menu.ReleaseMarkSprites();
    m_graph = nullptr;
}

// Opening, closing and navigating --------------------------------------------------------------

void CMainMenu::Toggle()
{
    if (IsBusy()) return;
    if (IsOpen()) {
        Close();
    } else {
        OpenPage(menupage::kTop);
    }
}

void CMainMenu::Close()
{
    // Called before the menu is cleared, so the materials page still saves its rates.
    LeavePage();
    m_menu.Clear();
    m_files.clear();
    m_page = 0;
}

void CMainMenu::LeavePage()
{
    m_characterPages.Leave(m_page);
}

bool CMainMenu::ShowPage(int32_t page, const std::vector<std::string>& labels, bool isCentred)
{
    // An empty list leaves the current page as it is; callers decide whether to close.
    if (labels.empty()) return false;
    const SMenuViewpoint viewpoint = m_host.GetMenuViewpoint();
    std::vector<std::string> shown;
    shown.reserve(labels.size());
    for (const std::string& label : labels) shown.push_back(m_host.TranslateMenuText(label));
    // This leaves the old m_page before it changes, so switching pages saves the materials page as
    // closing does.
    LeavePage();
    // The frame is placed at the current viewpoint each time a page is shown.
    m_menu.SetFrame(viewpoint.position, viewpoint.orientation, viewpoint.isHeadset);
    m_menu.SetItems(shown, isCentred);
    m_page = page;
    return true;
}

void CMainMenu::SelectPrevious()
{
    if (IsBusy() || !IsOpen()) return;
    m_menu.SelectPrevious();
}

void CMainMenu::SelectNext()
{
    if (IsBusy() || !IsOpen()) return;
    m_menu.SelectNext();
}

void CMainMenu::OpenPage(int32_t page, float order)
{
    // The ranges are tested before the table lookup, so a number inside a range never reaches
    // FindMenuPage.
    if (page >= menupage::kFirstFileList && page <= menupage::kAccessories) {
        StartFileList(page, order);
    } else if (page == menupage::kScenes) {
        // Scenes are always listed by date, whatever order is asked for.
        StartFileList(page, kByDate);
    } else if (page >= menupage::kFirstRecent && page < menupage::kSelectCharacter) {
        ShowRecentPage(page);
    } else if (CCharacterPages::IsCharacterPage(page)) {
        ShowCharacterPage(page);
    } else if (page == menupage::kScripts) {
        ShowScriptPage();
    } else if (page == menupage::kWindows) {
        ShowDevicePage(page, m_host.GetMenuWindowTitles());
    } else if (page == menupage::kControllers) {
        ShowDevicePage(page, m_host.GetMenuControllerNames());
    } else if (page == menupage::kCameraMaskDevice) {
        // The leading entry stands for no device; Enter turns entry 0 into −1.
        std::vector<std::string> labels = {Sjis("使用しない")};
        for (std::string& name : m_host.GetMenuControllerNames()) labels.push_back(std::move(name));
        ShowDevicePage(page, std::move(labels));
    } else if (const SMenuPage* table = FindMenuPage(page)) {
        ShowTablePage(*table);
    }
}

// Every frame --------------------------------------------------------------------------------

void CMainMenu::Update()
{
    // The page shows in the first Update after the task finishes, and m_pendingPage is cleared
    // before ShowFilePage.
    if (m_pendingPage != 0 && m_fileListTask.IsFinished()) {
        const int32_t page = m_pendingPage;
        m_pendingPage = 0;
        ShowFilePage(page, m_fileListTask.TakeResult());
    }
    if (IsOpen() && m_graph != nullptr) {
        m_menu.CreateNextSprite(*m_graph, m_host.GetMenuLanguageIndex());
    }
    // The voice slider: follows the voice, or moves it once the adjust input is released.
    const SMenuPage* table = FindMenuPage(m_page);
    // Only the page kFirstSort + 2 carries the voice slider.
    if (table != nullptr && m_page == menupage::kFirstSort + 2) {
        for (size_t i = 0; i < table->entries.size() && i < m_menu.GetCount(); ++i) {
            if (table->entries[i].setting != EMenuSetting::VoicePosition) continue;
            CMenuItem& item = m_menu.GetItem(i);
            // m_isAdjusting is true only when Adjust ran since the last Update, so a pending seek
            // is applied in the first Update without input; otherwise the slider follows the
            // voice.
            if (m_isVoiceSeekPending && !m_isAdjusting) {
                m_host.SetMenuSetting(EMenuSetting::VoicePosition, item.GetValue());
                m_isVoiceSeekPending = false;
            } else if (!m_isVoiceSeekPending) {
                item.SetValue(m_host.GetMenuSetting(EMenuSetting::VoicePosition));
            }
        }
    }
    m_isAdjusting = false;
}

bool CMainMenu::Draw(const SPolyDrawPass& pass, graph::CGraph& graph)
{
    // A closed menu draws nothing and reports success.
    if (!IsOpen()) return true;
    return m_menu.Draw(pass, m_meshes, graph);
}

// Enter and Adjust ---------------------------------------------------------------------------

void CMainMenu::Enter()
{
    if (IsBusy() || !IsOpen() || m_menu.IsEmpty()) return;
    if (IsFilePage()) {
        EnterFile();
    } else if (CCharacterPages::IsCharacterPage(m_page)) {
        if (m_characterPages.Enter(m_page, m_menu)) Close();
    } else if (m_page == menupage::kScripts) {
        // Read before Close, because Close clears the menu.
        const int32_t chosen = m_menu.GetSelected();
        Close();
        if (chosen >= 0 && static_cast<size_t>(chosen) < m_scripts.size()) {
            m_host.StartMenuScript(m_scripts[static_cast<size_t>(chosen)]);
        }
    } else if (m_page == menupage::kCameraMaskDevice) {
        // Entry 0 is "none", then the devices in their numbering.
        SetSetting(EMenuSetting::HeadsetCameraMaskDevice,
                   static_cast<float>(m_menu.GetSelected() - 1));
        MarkCameraMaskDevice();
    } else if (m_page == menupage::kWindows) {
        m_host.SetMenuDisplayWindow(m_menu.GetSelected());
        Close();
    } else if (m_page == menupage::kControllers) {
        // The chosen controller is kept for the display page and for the accessory file page,
        // which passes it with mode 2.
        m_chosenController = m_menu.GetSelected();
        OpenPage(menupage::kControllerDisplay);
    } else if (m_page == menupage::kControllerDisplay && m_menu.GetSelected() < 2) {
        // Hidden or the device's model; the third entry opens the model files.
        m_host.SetMenuControllerModel(m_chosenController, m_menu.GetSelected(), "");
        Close();
    } else if (const SMenuPage* page = FindMenuPage(m_page)) {
        const size_t index = static_cast<size_t>(m_menu.GetSelected());
        if (index < page->entries.size()) EnterTableEntry(*page, page->entries[index]);
    }
}

void CMainMenu::Adjust(float milliseconds, bool isFine, bool isCoarse)
{
    if (IsBusy() || !IsOpen() || m_menu.IsEmpty()) return;
    m_isAdjusting = true;
    const float step = AdjustStep(milliseconds, isFine, isCoarse);
    const size_t index = static_cast<size_t>(m_menu.GetSelected());
    if (IsFilePage()) {
        AdjustFavorite(milliseconds);
    } else if (CCharacterPages::IsCharacterPage(m_page)) {
        m_characterPages.Adjust(m_page, m_menu, milliseconds, step);
    } else if (const SMenuPage* page = FindMenuPage(m_page)) {
        // Only slider entries respond to Adjust on table pages.
        if (index < page->entries.size() && page->entries[index].kind == EMenuEntry::Slider) {
            AdjustSlider(index, page->entries[index], step);
        }
    }
}

// Fixed pages --------------------------------------------------------------------------------

void CMainMenu::ShowTablePage(const SMenuPage& page)
{
    std::vector<std::string> labels;
    labels.reserve(page.entries.size());
    for (const SMenuEntry& entry : page.entries) labels.push_back(Sjis(entry.labelUtf8));
    if (!ShowPage(page.number, labels, false)) return;
    // A pending voice seek from an earlier page is dropped.
    m_isVoiceSeekPending = false;
    RefreshTablePage(page);
}

void CMainMenu::RefreshTablePage(const SMenuPage& page)
{
    for (size_t i = 0; i < page.entries.size() && i < m_menu.GetCount(); ++i) {
        const SMenuEntry& entry = page.entries[i];
        CMenuItem& item = m_menu.GetItem(i);
        switch (entry.kind) {
            case EMenuEntry::Slider:
                m_menu.SetValueItem(i, GetSetting(entry.setting), entry.minimum, entry.maximum);
                break;
            case EMenuEntry::Choice:
                // The Choice mark needs an exact float match with entry.value; a Switch takes any
                // non-zero value as on.
                item.SetMark(GetSetting(entry.setting) == entry.value ? CMenuItem::kMarkCircle
                                                                      : CMenuItem::kMarkEmpty);
                break;
            case EMenuEntry::Switch:
                item.SetMark(GetSetting(entry.setting) != 0 ? CMenuItem::kMarkCircle
                                                            : CMenuItem::kMarkEmpty);
                break;
            default:
                break;
        }
    }
    // The lock pages mark the state the lock is in.
    if (page.number == 51 || page.number == 52) {
        const bool isLocked =
            GetSetting(page.number == 51 ? EMenuSetting::PitchLock : EMenuSetting::HeightLock) != 0;
        // Item 0 gets the circle when unlocked and item 1 when locked.
        m_menu.GetItem(0).SetMark(isLocked ? CMenuItem::kMarkEmpty : CMenuItem::kMarkCircle);
        m_menu.GetItem(1).SetMark(isLocked ? CMenuItem::kMarkCircle : CMenuItem::kMarkEmpty);
    }
}

void CMainMenu::EnterTableEntry(const SMenuPage& page, const SMenuEntry& entry)
{
    switch (entry.kind) {
        // Open and Special return early, because they show another page or close the menu
        // themselves.
        case EMenuEntry::Open:
            OpenPage(entry.page, entry.value);
            return;
        case EMenuEntry::Slider:
            return;
        case EMenuEntry::Choice:
            SetSetting(entry.setting, entry.value);
            break;
        case EMenuEntry::Switch:
            // Toggles the switch: any non-zero value becomes 0 and 0 becomes 1.
            SetSetting(entry.setting, GetSetting(entry.setting) != 0 ? 0.0f : 1.0f);
            break;
        case EMenuEntry::Action:
            m_host.PerformMenuAction(entry.action);
            break;
        case EMenuEntry::Special:
            EnterSpecial(page, entry.special);
            return;
        case EMenuEntry::Close:
            break;
    }
    // A Close entry closes the menu even on a page that stays open.
    if (page.staysOpen && entry.kind != EMenuEntry::Close) {
        RefreshTablePage(page);
    } else {
        Close();
    }
}

void CMainMenu::EnterSpecial(const SMenuPage& page, EMenuSpecial special)
{
    // Fluid colour presets: red, green, blue.
    static constexpr float kFluidPresets[4][3] = {
        {0.5f, 0.9f, 0.4f}, {1.0f, 0.4f, 0.8f}, {0.1f, 0.3f, 0.3f}, {1.0f, 0.6f, 0.1f}};
    switch (special) {
        case EMenuSpecial::AddCharacter:
            if (CCharacterManager* characters = m_host.GetMenuCharacters()) {
                characters->AddCharacter(true);
            }
            // After adding a character, the kFirstSort page opens instead of the current page
            // being refreshed or closed.
            OpenPage(menupage::kFirstSort);
            return;
        case EMenuSpecial::ClearFolderCache:
            m_folderCache.Clear();
            break;
        case EMenuSpecial::FlipPitchLock:
        case EMenuSpecial::FlipHeightLock: {
            const bool isPitch = special == EMenuSpecial::FlipPitchLock;
            const EMenuSetting setting =
                isPitch ? EMenuSetting::PitchLock : EMenuSetting::HeightLock;
            // isLocked is the new state. For example, a setting of 0 is now set to 1 with the lock
            // notice.
            const bool isLocked = GetSetting(setting) == 0;
            SetSetting(setting, isLocked ? 1.0f : 0.0f);
            const char* notice =
                isPitch ? (isLocked ? "カメラＸ軸回転ロック" : "カメラＸ軸回転ロック解除")
                        : (isLocked ? "カメラＹ軸移動ロック" : "カメラＹ軸移動ロック解除");
            m_host.NotifyMenuText(Sjis(notice));
            break;
        }
        case EMenuSpecial::FluidWhite:
        case EMenuSpecial::FluidChocolate:
        case EMenuSpecial::FluidLotion:
        case EMenuSpecial::FluidOrange: {
            // Rows are chosen by the offset from FluidWhite, so the four fluid enumerators must
            // stay consecutive and in the table's order.
            const float* colour = kFluidPresets[static_cast<int>(special) -
                                                static_cast<int>(EMenuSpecial::FluidWhite)];
            SetSetting(EMenuSetting::FluidColourR, colour[0]);
            SetSetting(EMenuSetting::FluidColourG, colour[1]);
            SetSetting(EMenuSetting::FluidColourB, colour[2]);
            break;
        }
        case EMenuSpecial::ResetEyeAdjustments:
            // Every setting whose enum value lies from LeftEyeHorizontal to RightEyeVerticalAngle
            // inclusive is reset.
            for (int setting = static_cast<int>(EMenuSetting::LeftEyeHorizontal);
                 setting <= static_cast<int>(EMenuSetting::RightEyeVerticalAngle); ++setting) {
                SetSetting(static_cast<EMenuSetting>(setting), 0.0f);
            }
            break;
        case EMenuSpecial::None:
            break;
    }
    if (page.staysOpen) {
        RefreshTablePage(page);
    } else {
        Close();
    }
}

void CMainMenu::AdjustSlider(size_t index, const SMenuEntry& entry, float step)
{
    CMenuItem& item = m_menu.GetItem(index);
    // The step is scaled by the slider's range. For example, a step of 0.04 with factor 1 adds
    // 0.04 over 0 to 1, and 0.8 over −10 to 10.
    item.SetValue(item.GetValue() + (entry.maximum - entry.minimum) * step * entry.factor);
    // The voice moves once adjusting stops; every other setting follows at once.
    if (entry.setting == EMenuSetting::VoicePosition) {
        m_isVoiceSeekPending = true;
        return;
    }
    SetSetting(entry.setting, item.GetValue());
}

float CMainMenu::GetSetting(EMenuSetting setting) const
{
    if (CCharacterPages::IsCharacterSetting(setting)) return m_characterPages.GetSetting(setting);
    return m_host.GetMenuSetting(setting);
}

void CMainMenu::SetSetting(EMenuSetting setting, float value)
{
    if (CCharacterPages::IsCharacterSetting(setting)) {
        m_characterPages.SetSetting(setting, value);
    } else {
        m_host.SetMenuSetting(setting, value);
    }
}

// File and recent pages ------------------------------------------------------------------------

bool CMainMenu::IsFilePage() const
{
    // File pages are every page from kFirstFileList below kSelectCharacter, which covers file
    // lists, accessories and recent pages, plus the scene page.
    return (m_page >= menupage::kFirstFileList && m_page < menupage::kSelectCharacter) ||
           m_page == menupage::kScenes;
}

bool CMainMenu::HasFavorites() const
{
    return m_page != menupage::kAccessories && m_page != menupage::kScenes;
}

EMenuFileKind CMainMenu::GetPageKind() const
{
    const int32_t first =
        m_page >= menupage::kFirstRecent ? menupage::kFirstRecent : menupage::kFirstFileList;
    return static_cast<EMenuFileKind>(m_page - first);
}

CMainMenu::EChosenList CMainMenu::GetPageList() const
{
    // Other pages share one slot with their kind, so a file list and the recent page of the same
    // kind remember the same last choice.
    if (m_page == menupage::kAccessories) return kChosenAccessory;
    if (m_page == menupage::kScenes) return kChosenScene;
    return static_cast<EChosenList>(GetPageKind());
}

void CMainMenu::StartFileList(int32_t page, float order)
{
    SMenuFileQuery query;
    const SFileFolder* folder = &kSceneFolder;
    if (page == menupage::kAccessories) {
        folder = &kAccessoryFolder;
    } else if (page != menupage::kScenes) {
        const auto kind = static_cast<EMenuFileKind>(page - menupage::kFirstFileList);
        folder = &kFileFolders[static_cast<int>(kind)];
        // Favourites-only lists exist only for the kind pages, never for accessories or scenes.
        query.isFavoritesOnly = order == kFavorites;
        if (query.isFavoritesOnly) query.favorites = m_host.GetMenuFileList(kind, true);
    }
    query.folder = folder->folder;
    query.extensions = folder->extensions;
    query.order = order == kByName ? EMenuFileOrder::ByName : EMenuFileOrder::NewestFirst;
    // The scene folder changes with every save; it is read anew each time.
    query.useCache = page != menupage::kScenes;
    // m_pendingPage is set only when the thread started; otherwise no page opens.
    if (m_fileListTask.Start(m_folderCache, std::move(query))) m_pendingPage = page;
}

void CMainMenu::ShowFilePage(int32_t page, std::vector<SMenuFile> files)
{
    // An empty folder closes the menu instead.
    if (files.empty()) {
        Close();
        return;
    }
    // An empty "none" entry goes at index 0, so file indices match menu indices.
    files.insert(files.begin(), SMenuFile{});
    std::vector<std::string> labels;
    labels.reserve(files.size());
    labels.push_back(GetMenuNoneLabel());
    for (size_t i = 1; i < files.size(); ++i) labels.push_back(GetMenuFileLabel(files[i].path));
    if (!ShowPage(page, labels, false)) return;
    m_files = std::move(files);
    SelectLastChosen();
}

void CMainMenu::ShowRecentPage(int32_t page)
{
    const auto kind = static_cast<EMenuFileKind>(page - menupage::kFirstRecent);
    // files(1) is the "none" entry, and recent pages show their full paths as labels.
    std::vector<SMenuFile> files(1);
    std::vector<std::string> labels = {GetMenuNoneLabel()};
    for (const std::string& path : m_host.GetMenuFileList(kind, false)) {
        files.push_back({path, 0});
        labels.push_back(path);
    }
    if (!ShowPage(page, labels, false)) return;
    m_files = std::move(files);
    SelectLastChosen();
}

void CMainMenu::SelectLastChosen()
{
    // operator[] creates an empty slot for a list with no choice yet, which selects "none".
    const std::string& chosen = m_lastChosen[GetPageList()];
    const bool hasFavorites = HasFavorites();
    const std::vector<std::string> empty;
    const std::vector<std::string>& favorites =
        hasFavorites ? m_host.GetMenuFileList(GetPageKind(), true) : empty;
    int32_t chosenIndex = 0;
    // Starts after "none"; chosenIndex stays 0 when the last choice is no longer listed.
    for (size_t i = 1; i < m_files.size(); ++i) {
        if (!chosen.empty() && m_files[i].path == chosen) chosenIndex = static_cast<int32_t>(i);
        const bool isFavorite =
            std::find(favorites.begin(), favorites.end(), m_files[i].path) != favorites.end();
        // Accessory and scene pages compare against an empty list, so every entry there gets
        // kMarkNone.
        m_menu.GetItem(i).SetMark(isFavorite ? CMenuItem::kMarkCircle : CMenuItem::kMarkNone);
    }
    m_menu.SelectIndex(chosenIndex);
}

void CMainMenu::EnterFile()
{
    const size_t index = static_cast<size_t>(m_menu.GetSelected());
    if (index >= m_files.size()) return;
    const std::string path = m_files[index].path;
    m_lastChosen[GetPageList()] = path;
    if (m_page == menupage::kScenes) {
        // The scene page's "none" entry loads nothing.
        if (!path.empty()) m_host.LoadMenuScene(path);
        return;
    }
    if (m_page == menupage::kAccessories) {
        m_host.SetMenuControllerModel(m_chosenController, 2, path);
        return;
    }
    const EMenuFileKind kind = GetPageKind();
    // The load is asked for even for the empty "none" path; only the recent-list update below is
    // skipped for it.
    const bool isLoaded = m_host.LoadMenuFile(kind, path);
    if (path.empty()) return;
    // Only models update the recent list: a loaded one is added, and one that failed to load is
    // removed.
    if (kind == EMenuFileKind::Model || kind == EMenuFileKind::PlayerModel) {
        if (isLoaded) {
            m_host.AddToMenuFileList(kind, false, path);
        } else {
            m_host.RemoveFromMenuFileList(kind, false, path);
        }
    }
}

void CMainMenu::AdjustFavorite(float milliseconds)
{
    const size_t index = static_cast<size_t>(m_menu.GetSelected());
    // The "none" entry and a zero adjustment are ignored.
    if (!HasFavorites() || index == 0 || index >= m_files.size() || milliseconds == 0) return;
    const std::string& path = m_files[index].path;
    if (milliseconds > 0) {
        m_menu.GetItem(index).SetMark(CMenuItem::kMarkCircle);
        // Held right adds once; adding again would only reorder the list.
        const std::vector<std::string>& favorites = m_host.GetMenuFileList(GetPageKind(), true);
        if (std::find(favorites.begin(), favorites.end(), path) == favorites.end()) {
            m_host.AddToMenuFileList(GetPageKind(), true, path);
        }
    } else {
        m_menu.GetItem(index).SetMark(CMenuItem::kMarkNone);
        m_host.RemoveFromMenuFileList(GetPageKind(), true, path);
    }
}

// Characters, scripts and devices
// ------------------------------------------------------------------------

void CMainMenu::ShowCharacterPage(int32_t page)
{
    // Nothing to list (no bones, morphs or materials) closes the menu.
    if (!ShowPage(page, m_characterPages.MakeLabels(page), false)) {
        Close();
        return;
    }
    m_characterPages.Prepare(page, m_menu);
}

void CMainMenu::ShowScriptPage()
{
    // The folder names are both the labels and the entries Enter passes to StartMenuScript.
    m_scripts = filesystem::ListFolders(kScriptFolder);
    if (!ShowPage(menupage::kScripts, m_scripts, false)) Close();
}

void CMainMenu::ShowDevicePage(int32_t page, std::vector<std::string> labels)
{
    // Only the windows page is centred.
    if (!ShowPage(page, labels, page == menupage::kWindows)) {
        Close();
        return;
    }
    if (page == menupage::kCameraMaskDevice) MarkCameraMaskDevice();
}

void CMainMenu::MarkCameraMaskDevice()
{
    // The setting is truncated to an int, and entry i gets the circle when i − 1 equals it, so −1
    // marks entry 0.
    const auto chosen = static_cast<int32_t>(GetSetting(EMenuSetting::HeadsetCameraMaskDevice));
    for (size_t i = 0; i < m_menu.GetCount(); ++i) {
        m_menu.GetItem(i).SetMark(static_cast<int32_t>(i) - 1 == chosen ? CMenuItem::kMarkCircle
                                                                        : CMenuItem::kMarkEmpty);
    }
}
