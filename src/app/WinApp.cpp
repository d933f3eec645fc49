/*
 * Runs the program from start-up to exit. Run settles the working folder, reads the command line,
 * loads the start-up settings and may show their dialog. It then makes the headset device and
 * joystick before the window, because the window style and the scene view depend on whether the
 * headset initialised. Once the window and scene view exist, plain arguments are opened and
 * MainLoop pumps messages, polls input and frames the scene until either stops. WindowProc turns
 * window messages into scene-view calls, and the headset device, joystick and scene view are
 * shared by the loop, the message handler and Release.
 */
#include "app/WinApp.h"

#include "app/CmdLineCutter.h"
#include "app/FramePacer.h"
#include "app/StartupDlg.h"
#include "app/VRDeviceFactory.h"
#include "foundation/FileSystem.h"
#include "foundation/PathString.h"
#include "foundation/TextConvert.h"
#include "foundation/Trace.h"
#include "platform/DropFiles.h"
#include "platform/ErrorBox.h"
#include "platform/KeyMapping.h"

#include <unistd.h>
#include <chrono>
#include <climits>
#include <string>
#include <thread>

namespace {

constexpr const char* kSystemDataFolder = "SystemData";
// The start-up setting of a Leap Motion on the desk.
constexpr int32_t kLeapMotionDesk = 1;
constexpr const char* kClassName = "OrrimoWndClass";
constexpr const char* kTitle = "Orrimo";
// The window is resized at most this many times until its client area matches the wanted size.
constexpr int kClientSizeAttempts = 3;

// The program's texts are code page 932; its sources are UTF-8.

}  // namespace

CWinApp::CWinApp() = default;

CWinApp::~CWinApp()
{
    Release();
}

bool CWinApp::IsVRInitialized() const
{
    // A device that was made but whose Init failed counts as no headset.
    return m_vrDevice && m_vrDevice->IsInitialized();
}

void CWinApp::Release()
{
    // The scene view was handed raw pointers to the joystick and headset device, so it is shut
    // down before either is reset.
    m_sceneView.Shutdown();
    m_joystick.reset();
    m_vrDevice.reset();
}

bool CWinApp::SettleWorkingFolder()
{
    // When the current folder already holds "SystemData", it is left unchanged.
    if (filesystem::FolderExists(kSystemDataFolder)) return true;
    char path[PATH_MAX];
    // readlink does not add a terminator, so the returned length builds the string; one byte of
    // room is kept spare.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return false;
    std::string folder(path, static_cast<size_t>(length));
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return false;
    // The executable's name is cut off: "/opt/app/orrimo" becomes "/opt/app", and "/orrimo"
    // becomes "/" rather than an empty path.
    folder.resize(slash == 0 ? 1 : slash);
    return chdir(folder.c_str()) == 0;
}

void CWinApp::CreateJoystick(int32_t joypadType)
{
    // Setting 0 leaves the joystick null.
    if (joypadType == 0) return;
    m_joystick = std::make_unique<inputdevice::CJoystick>();
    // Setting 2 asks for exclusive use. A joystick that fails to create or finds no device is
    // dropped, so the loop and scene view see null.
    if (!m_joystick->Create(joypadType == 2) || m_joystick->GetDeviceCount() < 1) {
        m_joystick.reset();
    }
}

bool CWinApp::Run(std::string_view commandLine)
{
    // Release first so that a repeated Run starts without a previous run's device, joystick or
    // scene.
    Release();
    m_isStartupDialogShown = false;
    SettleWorkingFolder();

    CCmdLineCutter cutter;
    cutter.Cut(commandLine);
    const bool isDialogSkipped = cutter.HasOption("nostartupdlg");
    const bool isSteamVRForced = cutter.HasOption("steamvr");
    // "-hands=FILE" plays a recorded hand file as the tracked hands.
    std::string handFile;
    for (const CCmdLineCutter::SArgument& argument : cutter.GetArguments()) {
        // When "-hands" is given more than once, the last value wins.
        if (argument.isOption && argument.name == "hands") handFile = argument.value;
    }

    startup::CStartupDlg settings;
    // The saved settings are loaded even when the dialog is skipped, so they still apply.
    settings.LoadStartupSettings();
    if (!isDialogSkipped) {
        m_isStartupDialogShown = true;
        settings.frameHook = m_startupDialogHook;
        // Any result other than 0 (exit, closing the dialog, or a dialog that cannot open) ends
        // Run with false before any window exists.
        if (settings.ShowStartupDialog() != 0) return false;
    }

    m_runType = settings.runType;
    // The count is the anti-aliasing level squared, so aaType 2 gives 4.
    m_multisampleCount = settings.GetMultisampleCount();
    m_leapMotionType = settings.leapMotionType;
    // Recorded hands come as from a tracker on the desk unless the settings mount one on the
    // head.
    m_sceneView.SetHandRecording(handFile);
    if (!handFile.empty() && m_leapMotionType == 0) m_leapMotionType = kLeapMotionDesk;
    // This may change m_runType to 1 when SteamVR is forced. It must run before the window is
    // made, because the window style depends on IsVRInitialized.
    CreateVRDevice(isSteamVRForced, settings.languageType);
    CreateJoystick(settings.joypadType);

    if (!CreateMainWindow(settings.fullScreen != 0)) {
        // Run returns whatever the error box call returns.
        return platform::ShowErrorBox(text::Utf8ToCp932("ウィンドウの作成に失敗しました").c_str());
    }
    // In full screen the client size here is the screen size chosen by CreateMainWindow.
    if (!m_sceneView.Initialize(this, m_clientWidth, m_clientHeight, m_runType, m_multisampleCount,
                                settings.texFilterType, settings.sound, m_leapMotionType,
                                m_vrDevice.get(), m_joystick.get(), settings.languageType)) {
        return platform::ShowErrorBox(
            text::Utf8ToCp932("シーンビューの作成に失敗しました\n%s").c_str(),
            m_sceneView.GetErrorText().c_str());
    }
    // Arguments are opened only after the scene view is ready to load them.
    OpenFileArguments(cutter);
    MainLoop();
    m_sceneView.Shutdown();
    return true;
}

void CWinApp::CreateVRDevice(bool isSteamVRForced, int32_t languageType)
{
    const bool isJapanese = languageType == 0;
    // The "steamvr" option overrides the saved run type and records run type 1.
    if (isSteamVRForced || m_runType == 1) {
        m_runType = 1;
        m_vrDevice = ::CreateVRDevice(EVRRuntime::SteamVR);
        // A failed Init only shows the error; the uninitialised device is kept and run type 1
        // stays, so the window behaves as one without a headset.
        if (!m_vrDevice->Init()) {
            if (isJapanese) {
                platform::ShowErrorBox(
                    text::Utf8ToCp932("Steam VRの初期化に失敗しました\n\n[%s]").c_str(),
                    m_vrDevice->GetErrorText().c_str());
            } else {
                platform::ShowErrorBox("Steam VR initialize error\n\n[%s]",
                                       m_vrDevice->GetErrorText().c_str());
            }
        }
        return;
    }
    // Without a headset the Oculus device exists but is never initialised, so every test
    // whether a headset is in use answers no.
    m_vrDevice = ::CreateVRDevice(EVRRuntime::Oculus);
    // Only run type 0 initialises the Oculus device; run types 2 and 3 keep it uninitialised.
    if (m_runType != 0) return;
    if (!m_vrDevice->Init()) {
        if (isJapanese) {
            platform::ShowErrorBox(
                text::Utf8ToCp932("Oculusの初期化に失敗しました\n\n[%s]").c_str(),
                m_vrDevice->GetErrorText().c_str());
        } else {
            platform::ShowErrorBox("Oculus initialize error\n\n[%s]",
                                   m_vrDevice->GetErrorText().c_str());
        }
    }
}

bool CWinApp::CreateMainWindow(bool isFullScreen)
{
    m_className = kClassName;
    m_title = kTitle;
    if (isFullScreen) {
        int width = 0;
        int height = 0;
        // Full screen takes the screen size when it can be read, else keeps the current client
        // size, and the window is placed at 0,0.
        if (GetScreenSize(width, height)) {
            m_clientWidth = width;
            m_clientHeight = height;
        }
        m_x = 0;
        m_y = 0;
    }
    // With a headset the window only mirrors it and keeps its size; without one it can be
    // resized, and the left button reports double-clicks.
    if (IsVRInitialized()) {
        // With a headset the window has no sizing border or maximise box, so its size stays fixed.
        m_windowClass.style = platform::kCsOwnDc;
        m_style = isFullScreen ? platform::kWsPopup
                               : platform::kWsPopup | platform::kWsCaption | platform::kWsSysMenu |
                                     platform::kWsMinimizeBox;
    } else {
        m_windowClass.style = platform::kCsDblClks;
        m_style = isFullScreen ? platform::kWsPopup : platform::kWsOverlappedWindow;
    }
    // The client size is requested as the window size; the loop below corrects it for the frame.
    m_width = m_clientWidth;
    m_height = m_clientHeight;
    if (!CreateWindowImp()) return false;

    // Each attempt compares the client area with the wanted size and resizes the window when they
    // differ; after three attempts the window is shown whatever its size.
    for (int attempt = 0; attempt < kClientSizeAttempts; ++attempt) {
        int width = 0;
        int height = 0;
        GetClientSize(width, height);
        if (width == m_clientWidth && height == m_clientHeight) break;
        SetWindowSize(m_clientWidth, m_clientHeight);
    }
    ShowWindow();
    // The platform's main window handle is set to the GL window's handle here and cleared again on
    // kWmDestroy.
    platform::SetMainWindowHandle(GetGLWindow()->GetHandle());
    SetFocus();
    InhibitScreenSaver();
    return true;
}

void CWinApp::OpenFileArguments(const CCmdLineCutter& cutter)
{
    std::vector<std::string> paths;
    bool isOpenedAsDrop = false;
    for (const CCmdLineCutter::SArgument& argument : cutter.GetArguments()) {
        if (argument.isOption) continue;
        paths.push_back(argument.value);
        // Kinds kNone and kScene do not switch to the drop path; any other kind does.
        const CSceneView::EOpenedFile kind = CSceneView::GetOpenedFileKind(argument.value);
        if (kind != CSceneView::EOpenedFile::kNone && kind != CSceneView::EOpenedFile::kScene)
            isOpenedAsDrop = true;
    }
    // Models, motions, sounds and fields open together with any scene among them, in their
    // order, through the loaders the menu's choices go through.
    if (isOpenedAsDrop) {
        // Every plain path goes to OpenFiles, including those of kind kNone.
        m_sceneView.OpenFiles(paths);
        return;
    }
    // Otherwise the first scene file is loaded, and its failure told in a message box.
    for (const std::string& path : paths) {
        // Only the "scn" extension counts, and the function returns after the first scene whether
        // or not it loads, so with "a.scn b.scn" only a.scn is tried.
        if (filesystem::GetExtension(path) != "scn") continue;
        if (!m_sceneView.LoadScene(path)) {
            platform::ShowErrorBox(
                text::Utf8ToCp932("シーンファイル【 %s 】\nの読み込みに失敗しました").c_str(),
                path.c_str());
        }
        return;
    }
}

void CWinApp::MainLoop()
{
    using Clock = std::chrono::steady_clock;
    CFramePacer pacer;
    Clock::time_point last = Clock::now();
    for (uint64_t pass = 0;; ++pass) {
        // The hook runs before messages are pumped, with pass numbers counting from 0.
        if (m_frameHook) m_frameHook(pass);
        if (!PumpMessages()) break;
        const Clock::time_point now = Clock::now();
        // The elapsed time since the previous pass, in milliseconds; the first pass measures from
        // just before the loop.
        const int64_t frameTime =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        last = now;

        // Keys pressed while another window is active do nothing.
        m_inputState.Clear();
        if (m_joystick) m_joystick->Update();
        // The input state is cleared on every pass but filled from the keyboard only while the
        // window is active.
        if (IsActive()) GetKeyboardState(m_inputState);
        // The loop ends when either PumpMessages or Frame returns false.
        if (!m_sceneView.Frame(m_inputState, m_joystick.get())) break;
        // The headset runtime paces the frames itself.
        if (IsVRInitialized()) continue;
        // Without a headset, the pacer turns the last frame time into a sleep in milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(pacer.Adapt(frameTime)));
    }
}

int64_t CWinApp::WindowProc(uint32_t message, uint64_t wParam, int64_t lParam)
{
    switch (message) {
        case platform::kWmCreate:
            // Files can be dropped on the window from its creation on.
            DragAcceptFiles(true);
            return 0;
        case platform::kWmDestroy:
            // File lists are saved before the scene view shuts down; then the headset device is
            // reset, the main handle cleared and the quit message posted.
            m_sceneView.SaveFileLists();
            m_sceneView.Shutdown();
            m_vrDevice.reset();
            platform::SetMainWindowHandle(nullptr);
            PostQuitMessage();
            return 0;
        case platform::kWmSize:
            OnSize(wParam, lParam);
            return 0;
        // Keys reach only the active window: one let go while another window is active does
        // nothing.
        case platform::kWmKeyDown:
            if (!IsActive()) return 0;
            // On key down only the up and down arrows act, by moving the menu cursor; every other
            // key acts on key up.
            if (wParam == platform::kVkUp) m_sceneView.MenuCursorUp();
            if (wParam == platform::kVkDown) m_sceneView.MenuCursorDown();
            return 0;
        case platform::kWmKeyUp:
            if (IsActive()) m_sceneView.ExecuteKeyCommand(static_cast<int32_t>(wParam));
            return 0;
        case platform::kWmMouseMove:
        case platform::kWmLButtonDblClk:
            // The x and y coordinates come from the low and high words of lParam. Double-clicks
            // arrive only with the kCsDblClks class style, which is used when no headset is in
            // use.
            m_mouseX = static_cast<int32_t>(platform::LowWord(static_cast<uint64_t>(lParam)));
            m_mouseY = static_cast<int32_t>(platform::HighWord(static_cast<uint64_t>(lParam)));
            return 0;
        case platform::kWmLButtonUp:
            m_sceneView.MenuConfirm();
            return 0;
        case platform::kWmRButtonUp:
            m_sceneView.ToggleMenu();
            return 0;
        case platform::kWmMouseWheel: {
            // The high word of wParam is read as signed and divided by kWheelDelta. A delta
            // smaller than kWheelDelta truncates to 0 and moves nothing, and any larger delta
            // still moves the cursor one step per message.
            const int notches =
                static_cast<int16_t>(platform::HighWord(wParam)) / platform::kWheelDelta;
            if (notches > 0) m_sceneView.MenuCursorUp();
            if (notches < 0) m_sceneView.MenuCursorDown();
            return 0;
        }
        case platform::kWmDropFiles:
            OnDropFiles(wParam);
            return 0;
        case kWmSpeechEvent:
            OnSpeechEvent(wParam, lParam);
            return 0;
        case platform::kWmLButtonDown:
        case platform::kWmRButtonDown:
        case platform::kWmMButtonDown:
        case platform::kWmMButtonUp:
            // These buttons are handled here with no action, so they never reach DefWindowProc.
            return 0;
        default:
            return DefWindowProc(message, wParam, lParam);
    }
}

void CWinApp::OnSize(uint64_t kind, int64_t lParam)
{
    // Size messages of any other kind return here without rebuilding or drawing.
    if (kind != platform::kSizeRestored && kind != platform::kSizeMaximized) return;
    const int32_t width = static_cast<int32_t>(platform::LowWord(static_cast<uint64_t>(lParam)));
    const int32_t height = static_cast<int32_t>(platform::HighWord(static_cast<uint64_t>(lParam)));
    graph::CGraph* graph = m_sceneView.GetGraph();
    // A zero size, a missing graph or a headset in use skips the rebuild; a headset window keeps
    // its size.
    if (width != 0 && height != 0 && graph != nullptr && !IsVRInitialized()) {
        // OnLost, then OnRecreate with the new size and multisample count, then UpdateViewSize;
        // the first failure is traced and the remaining steps are skipped.
        if (!graph->OnLost()) {
            TraceLine("OnLost error\n");
        } else if (!graph->OnRecreate(width, height, m_multisampleCount)) {
            TraceLine("OnRecreate error\n");
        } else if (!m_sceneView.UpdateViewSize(width, height, m_multisampleCount,
                                               m_leapMotionType)) {
            TraceLine("UpdateViewSize error\n");
        }
    }
    // The window repaints while it is being sized.
    m_sceneView.Frame(m_inputState, m_joystick.get());
}

void CWinApp::OnDropFiles(uint64_t wParam)
{
    // wParam carries a pointer to the dropped-files object.
    const auto* files = reinterpret_cast<const platform::CDropFiles*>(wParam);
    std::vector<std::string> paths;
    for (size_t i = 0; i < files->GetCount(); ++i) {
        std::string path;
        // Files whose path cannot be queried are skipped.
        if (files->QueryFile(i, path)) paths.push_back(std::move(path));
    }
    m_sceneView.OpenDroppedFiles(paths);
}

void CWinApp::OnSpeechEvent(uint64_t wParam, int64_t lParam)
{
    // Indexed by the low word of wParam; codes with a null entry are traced with nothing.
    static const char* const kEventTraces[] = {
        "Engine Active\n",
        "Engine Inactive\n",
        "Engine Pause\n",
        "Engine Resume\n",
        "Audio Input Ready\n",
        "Audio Input Begin\n",
        "Audio Input End\n",
        "Recognition Begin\n",
        "Recognition End\n",
        nullptr,
        nullptr,
        "Result Pass1\n",
        "Result Final\n",
        "Grammar changed\n",
    };
    // Code 12 is the entry "Result Final".
    constexpr uint32_t kResultFinal = 12;
    const uint32_t code = platform::LowWord(wParam);
    // Codes past the table's end are traced as unknown and ignored.
    if (code >= std::size(kEventTraces)) {
        TraceLine("! unknown event\n");
        return;
    }
    if (kEventTraces[code] != nullptr) TraceLine("%s", kEventTraces[code]);
    if (code != kResultFinal) return;
    // For a final result, a nonzero high word means no text was recognised.
    if (platform::HighWord(wParam) != 0) {
        TraceLine("No result\n");
        return;
    }
    // lParam carries the recognised text, which is traced and passed to the scene view.
    const char* text = reinterpret_cast<const char*>(lParam);
    TraceLine("%s\n", text);
    m_sceneView.OnSpeechResult(text);
}
