// The user's direct control of the scene without the menu: the keyboard command table acted on
// at key release, the held movement keys and the input-button sets polled once a frame, the
// seven operation modes that decide what the movement moves, and the toggles with the
// notification each shows.
#pragma once

#include "app/InputButton.h"
#include "app/InputMove.h"
#include "foundation/MathTypes.h"
#include "joypad/JoypadSetting.h"

#include <array>

#include <cstdint>
#include <string_view>
#include <vector>

class CSceneView;

namespace platform {
class CInputState;
}

namespace inputdevice {
class CJoystick;
}

class CSceneCommands {
public:
    enum EOperationMode {
        kCameraMove,
        kCharacterMove,
        kCharacterRotate,
        kCharacterBoneRotate,
        kCharacterBoneMove,
        kFieldMove,
        kLeapMotionMove,
        kOperationModeCount
    };
    enum EVRCameraDisplay {
        kVRCameraHidden,
        kVRCameraLeapMotion,
        kVRCameraHeadsetCached,
        kVRCameraHeadset,
        kVRCameraDisplayCount
    };
    enum EGripLock { kGripLockNone, kGripLockLeft, kGripLockRight };

    explicit CSceneCommands(CSceneView& view);

    // A key let go while the window is active: one row of the keyboard command table.
    void ExecuteKey(int32_t virtualKey);
    // The assignment of each joystick device, in device order; one button set each.
    void SetJoypadSettings(std::vector<joypad::CJoypadSetting> settings);
    // A joypad button's function (1 … 16) firing; 5, 6, 9 and 10 act while held instead.
    void ExecuteJoypadFunction(int32_t function);
    // Once a frame, first in the update: the input-button sets, the held keys and what the
    // movement moves in the current operation mode.
    void Update(double elapsedSeconds, const platform::CInputState& keys,
                inputdevice::CJoystick* joystick, uint32_t nowMilliseconds);

    // The toggles, shared by keys, buttons and menu entries.
    void NextOperationMode();
    // The menu's choice of mode; Leap Motion move only with a hand source.
    void SetOperationMode(EOperationMode mode);
    // Physically based or MMD-style rendering with the light colour, shadow rate and outline
    // that go with it.
    void SetRenderMode(bool isPhysicallyBased);
    void ToggleRenderMode();
    void NextShadowMode();
    void NextMorphingMode();
    void ToggleReliefMapping();
    void ToggleLightScattering();
    void ToggleToneMapping();
    void TogglePhysics();
    void ResetPhysics();
    void ToggleCameraRotationCorrection();
    void ToggleMotionPlayback();
    void ToggleLookAtMe();
    void NextLeapMotionGripLock();
    void NextVRCameraDisplay();
    void SeekVoice(float seconds);
    void FireFluid();
    // Whether fluid may be fired now, whatever fires it: the fluid is enabled, no loaded model
    // forbids it (then what was fired is cleared and the user told) and the device can run it.
    bool CanFireFluid();
    void ClearFluid();
    void ToggleVRMirror();
    void RecenterVRTracking();

    EOperationMode GetOperationMode() const { return m_operationMode; }
    // What the second controller's stick does in camera mode: 0 turns about the vertical (its
    // x), 1 moves along the view's up axis (its y).
    int32_t GetRightControllerFunction() const { return m_rightControllerFunction; }
    void SetRightControllerFunction(int32_t function) { m_rightControllerFunction = function; }
    EVRCameraDisplay GetVRCameraDisplay() const { return m_vrCameraDisplay; }
    EGripLock GetLeapMotionGripLock() const { return m_gripLock; }
    // The offset of the tracked hands from the viewpoint, moved in Leap Motion move mode.
    const geometry::SVector3& GetLeapMotionOffset() const { return m_leapMotionOffset; }
    void SetLeapMotionOffset(const geometry::SVector3& offset) { m_leapMotionOffset = offset; }
    // The buttons of the VR controllers; one set per joypad device joins with the joypads.
    const CInputButton& GetVRButtons() const { return m_vrButtons; }
    const std::vector<CInputButton>& GetJoypadButtons() const { return m_joypadButtons; }
    // The movement request of the last update.
    const CInputMove& GetMove() const { return m_move; }

private:
    // "name on" or "name off" with the name in the interface language.
    void NotifySwitch(const char* nameUtf8, bool isOn);
    void Notify(const char* textUtf8);
    void UpdateButtons(uint32_t nowMilliseconds);
    // The joypads' functions and stick directions; sets the fast and slow modifiers.
    void UpdateJoypadButtons(const inputdevice::CJoystick& joystick, double elapsedSeconds,
                             uint32_t nowMilliseconds, bool& isFast, bool& isSlow);
    void ApplyJoypadAxes(const inputdevice::CJoystick& joystick);
    void UpdateMenuInput(const platform::CInputState& keys, double elapsedSeconds);
    void ApplyMove();
    void MoveCamera();
    // The headset controllers' sticks move and turn the camera in camera mode.
    void MoveCameraByControllers(double elapsedSeconds);
    // While a grip is held the world follows the hand: the first controller's move since the
    // previous frame moves the camera the other way, the second one's change in yaw turns it.
    void DragCameraByGrips();
    void MoveCharacter();
    void RotateCharacter();
    void RotateBone();
    void MoveBone();
    void MoveField();
    void MoveLeapMotionOffset();
    // The world offset of the horizontal moves of modes 0, 1 and 5 along the camera's axes.
    geometry::SVector3 GetCameraRelativeOffset() const;
    // Side, up and viewing axes: the rows of the camera orientation's rotation.
    void GetViewAxes(geometry::SVector3& side, geometry::SVector3& up,
                     geometry::SVector3& viewing) const;
    // Turn right positive, in degrees, by the turn amount; 0 when neither or both are held.
    float GetTurnDegrees() const;

    CSceneView& m_view;
    EOperationMode m_operationMode = kCameraMove;
    int32_t m_rightControllerFunction = 0;
    EVRCameraDisplay m_vrCameraDisplay = kVRCameraHidden;
    EGripLock m_gripLock = kGripLockNone;
    geometry::SVector3 m_leapMotionOffset;
    CInputButton m_vrButtons;
    std::vector<CInputButton> m_joypadButtons;
    std::vector<joypad::CJoypadSetting> m_joypadSettings;
    // Each device's input entries in the previous frame, for the functions that fire on press.
    std::vector<std::array<bool, joypad::CJoypadSetting::kEntryCount>> m_joypadPrevious;
    CInputMove m_move;
    struct SControllerPose {
        bool isValid = false;
        geometry::SVector3 position;
        geometry::SQuaternion rotation;
    };
    SControllerPose m_previousControllerPoses[2];
};
