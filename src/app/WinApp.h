// The application: runs the start-up sequence, owns the main window, the headset device and
// the scene view, pumps the window's messages, paces the frames and turns the messages into
// calls on the scene view.
#pragma once

#include "app/SceneView.h"
#include "app/VRDevice.h"
#include "joypad/Joystick.h"
#include "platform/InputState.h"
#include "platform/WindowImp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class CWinApp : public platform::CWindowImp {
public:
    static constexpr int32_t kDefaultClientWidth = 1280;
    static constexpr int32_t kDefaultClientHeight = 720;
    // Events of the speech recogniser.
    static constexpr uint32_t kWmSpeechEvent = platform::kWmUser + 1;

    CWinApp();
    ~CWinApp() override;

    // The start-up sequence and the main loop; false when start-up failed or was cancelled.
    bool Run(std::string_view commandLine);
    bool CreateMainWindow(bool isFullScreen);
    int64_t WindowProc(uint32_t message, uint64_t wParam, int64_t lParam) override;
    // What the entry point does after Run: shuts the scene view down and releases the
    // joystick and the headset device.
    void Release();

    // Makes the program folder (the one holding "SystemData") the current folder: the current
    // folder when it has "SystemData", else the folder of the executable.
    static bool SettleWorkingFolder();

    // Called at the start of each pass of the main loop with the pass number, and at each
    // frame of the start-up dialog with its frame number and window; the headless run and
    // the tests press their keys from here.
    void SetFrameHook(std::function<void(uint64_t pass)> hook) { m_frameHook = std::move(hook); }
    void SetStartupDialogHook(std::function<void(int frame, uint32_t windowId)> hook)
    {
        m_startupDialogHook = std::move(hook);
    }

    CSceneView& GetSceneView() { return m_sceneView; }
    const platform::CInputState& GetInputState() const { return m_inputState; }
    int32_t GetMouseX() const { return m_mouseX; }
    int32_t GetMouseY() const { return m_mouseY; }
    IVRDevice* GetVRDevice() const { return m_vrDevice.get(); }
    inputdevice::CJoystick* GetJoystick() const { return m_joystick.get(); }
    int32_t GetRunType() const { return m_runType; }
    bool IsStartupDialogShown() const { return m_isStartupDialogShown; }

private:
    bool IsVRInitialized() const;
    void CreateVRDevice(bool isSteamVRForced, int32_t languageType);
    // Joypad setting 1 or 2 (exclusive): every attached controller, or none when there is none.
    void CreateJoystick(int32_t joypadType);
    // The plain arguments: opened as dropped files when any is a model, motion, sound or field;
    // otherwise the first scene file among them is loaded.
    void OpenFileArguments(const class CCmdLineCutter& cutter);
    void MainLoop();
    void OnSize(uint64_t kind, int64_t lParam);
    void OnDropFiles(uint64_t wParam);
    void OnSpeechEvent(uint64_t wParam, int64_t lParam);

    int32_t m_clientWidth = kDefaultClientWidth;
    int32_t m_clientHeight = kDefaultClientHeight;
    std::unique_ptr<IVRDevice> m_vrDevice;
    CSceneView m_sceneView;
    platform::CInputState m_inputState;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    // Null unless joypads are switched on and at least one is attached.
    std::unique_ptr<inputdevice::CJoystick> m_joystick;

    // Settings kept for resizing.
    int32_t m_runType = 2;
    int32_t m_multisampleCount = 0;
    int32_t m_leapMotionType = 0;
    bool m_isStartupDialogShown = false;
    std::function<void(uint64_t)> m_frameHook;
    std::function<void(int, uint32_t)> m_startupDialogHook;
};
