#include "app/SceneView.h"

#include "app/VRDevice.h"
#include "foundation/Clock.h"
#include "foundation/FileSystem.h"
#include "foundation/OsPath.h"
#include "foundation/PathString.h"
#include "foundation/TextConvert.h"
#include "foundation/Trace.h"
#include "language/LanguageIndex.h"
#include "platform/InputState.h"
#include "platform/KeyMapping.h"
#include "platform/WindowImp.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace {

uint64_t ReadCounterNanoseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// A long stall never advances the scene by more than this.
constexpr double kMaximumFrameSeconds = 0.05;
constexpr uint32_t kFrameRateInterval = 1000;  // ms

}  // namespace

const char* const CSceneView::kRecentListFiles[kRecentListCount] = {
    "Setting\\RecentModelFileNameList.txt", "Setting\\RecentMotionFileNameList.txt",
    "Setting\\RecentVoiceFileNameList.txt", "Setting\\RecentFieldFileNameList.txt",
    "Setting\\RecentBGMFileNameList.txt",   "Setting\\RecentPlayerModelFileNameList.txt",
};

const char* const CSceneView::kFavoriteListFiles[kFavoriteListCount] = {
    "Setting\\FavoriteModelFileNameList.txt",        "Setting\\FavoriteMotionFileNameList.txt",
    "Setting\\FavoriteVoiceFileNameList.txt",        "Setting\\FavoriteFieldFileNameList.txt",
    "Setting\\FavoriteBGMFileNameList.txt",          "Setting\\FavoritePlayerModelFileNameList.txt",
    "Setting\\FavoriteVRControllerFileNameList.txt",
};

CSceneView::CSceneView() = default;

CSceneView::~CSceneView()
{
    Shutdown();
}

bool CSceneView::Fail(const std::string& line)
{
    m_errorText += line;
    return false;
}

bool CSceneView::IsVRInitialized() const
{
    return m_vrDevice != nullptr && m_vrDevice->IsInitialized();
}

bool CSceneView::Initialize(platform::CWindowImp* window, int32_t width, int32_t height,
                            int32_t runType, int32_t multisampleCount, int32_t textureFilter,
                            int32_t sound3D, int32_t leapMotion, IVRDevice* vrDevice,
                            inputdevice::CJoystick* joystick, int32_t languageIndex)
{
    Shutdown();
    m_errorText.clear();
    m_window = window;
    m_runType = runType;
    m_textureFilter = textureFilter;
    m_leapMotion = leapMotion;
    m_languageIndex = languageIndex;
    m_vrDevice = vrDevice;
    language::SetLanguageIndex(languageIndex);
    m_config = CConfig();
    m_config.Load(runType);
    m_hasContext = true;

    // With a headset the window shows a mirror and needs no multisampling of its own.
    m_multisampleCount = IsVRInitialized() ? 0 : multisampleCount;
    m_graph = std::make_unique<graph::CGraph>();
    if (window == nullptr ||
        !m_graph->Init(window->GetGLWindow(), width, height, true, m_multisampleCount)) {
        TraceLine("CGraph::Init: %s\n", m_graph->GetError().c_str());
        m_graph.reset();
        return Fail(text::Utf8ToCp932("Direct3Dデバイスの作成に失敗しました\n"));
    }

    LoadFileLists();
    if (!UpdateViewSize(width, height, multisampleCount, leapMotion)) return false;

    m_frameCount = 0;
    m_totalFrameCount = 0;
    m_frameRate = 0.0;
    m_lastFrameRateTime = thread::TimeGetTime();
    m_lastCounter = ReadCounterNanoseconds();
    return true;
}

void CSceneView::LoadFileLists()
{
    for (int i = 0; i < kRecentListCount; ++i) m_recentLists[i].Load(kRecentListFiles[i]);
    for (int i = 0; i < kFavoriteListCount; ++i) m_favoriteLists[i].Load(kFavoriteListFiles[i]);
    m_areListsLoaded = true;
}

void CSceneView::Shutdown()
{
    m_graph.reset();
}

bool CSceneView::UpdateViewSize(int32_t width, int32_t height, int32_t multisampleCount,
                                int32_t leapMotion)
{
    m_viewWidth = width;
    m_viewHeight = height;
    m_leapMotion = leapMotion;
    return true;
}

bool CSceneView::Frame(const platform::CInputState& keys, inputdevice::CJoystick* joystick)
{
    // The window receives messages before the device exists.
    if (!m_graph) return true;
    const uint64_t counter = ReadCounterNanoseconds();
    const double elapsed = static_cast<double>(counter - m_lastCounter) * 1e-9;
    m_lastCounter = counter;

    ++m_frameCount;
    ++m_totalFrameCount;
    const uint32_t now = thread::TimeGetTime();
    const uint32_t sinceLast = now - m_lastFrameRateTime;
    if (sinceLast >= kFrameRateInterval) {
        m_frameRate = static_cast<double>(m_frameCount) * 1000.0 / sinceLast;
        m_frameCount = 0;
        m_lastFrameRateTime = now;
    }
    if (!Update(std::min(elapsed, kMaximumFrameSeconds), keys)) return false;
    return Draw();
}

bool CSceneView::Update(double elapsedSeconds, const platform::CInputState& keys)
{
    return true;
}

bool CSceneView::Draw()
{
    if (!m_graph->MakeCurrent()) return false;
    m_graph->BindBackBuffer();
    m_graph->SetViewport(0, 0, m_graph->GetWidth(), m_graph->GetHeight());
    m_graph->ClearBackBuffer(0.0f, 0.125f, 0.3f, 1.0f);
    m_graph->ClearBackBufferDepth();
    m_graph->Present();
    return true;
}

bool CSceneView::LoadScene(std::string_view path)
{
    // Scene files are not read by this version; the caller reports the failure.
    TraceLine("LoadScene: scene files cannot be read yet (%.*s)\n", static_cast<int>(path.size()),
              path.data());
    return false;
}

bool CSceneView::LoadCharacterModel(int32_t character, std::string_view path, bool isPlayer)
{
    // Characters arrive with the character manager; until then a model is only remembered in
    // the lists by the callers.
    return true;
}

void CSceneView::OpenDroppedFiles(const std::vector<std::string>& paths)
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return;
    const std::string currentFolder = filesystem::FromOsPath(current.string());
    const std::string modelFolder = filesystem::ToLowerAscii(currentFolder + "\\" + kModelFolder);
    for (const std::string& path : paths) {
        const std::string lowered = filesystem::ToLowerAscii(path);
        if (lowered.compare(0, modelFolder.size(), modelFolder) != 0) continue;
        const std::string relative = path.substr(currentFolder.size() + 1);
        LoadCharacterModel(m_selectedCharacter, relative, false);
        m_recentLists[kRecentModel].PushFront(relative);
        return;
    }
}

void CSceneView::OnSpeechResult(std::string_view text)
{
    m_speechText = std::string(text);
}

void CSceneView::SaveFileLists()
{
    if (!m_hasContext) return;
    m_config.Save(m_runType);
    // A list that was never read must not overwrite its file with nothing.
    if (!m_areListsLoaded) return;
    for (int i = 0; i < kRecentListCount; ++i) m_recentLists[i].Save(kRecentListFiles[i]);
    for (int i = 0; i < kFavoriteListCount; ++i) m_favoriteLists[i].Save(kFavoriteListFiles[i]);
}

void CSceneView::ExecuteKeyCommand(int32_t virtualKey)
{
    switch (virtualKey) {
        case platform::kVkReturn:
            MenuConfirm();
            break;
        case platform::kVkEscape:
            // Destroying the main window ends the program.
            if (m_window != nullptr) m_window->DestroyWindowImp();
            break;
        case platform::kVkSpace:
            ToggleMenu();
            break;
        default:
            break;
    }
}

// The menu arrives with the menu pages; until then there is nothing to open or move in.
void CSceneView::ToggleMenu() {}
void CSceneView::MenuCursorUp() {}
void CSceneView::MenuCursorDown() {}
void CSceneView::MenuConfirm() {}
