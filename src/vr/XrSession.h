// One OpenXR session: instance and system, a stereo view configuration, one swapchain per eye,
// the standing and head reference spaces, the frame loop and the controllers' actions. Both
// headset devices reach the runtime through it. Poses are handed out as the runtime gives them
// (right-handed, metres); the devices turn them into the renderer's frame.
#pragma once

#include "foundation/MathTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace vr {

// A pose in the runtime's right-handed frame.
struct SXrPose {
    geometry::SVector3 position;
    geometry::SQuaternion orientation;
};

// An eye's field of view as the four tangents, each positive towards its side.
struct SXrFieldOfView {
    float left = 1.0f;
    float right = 1.0f;
    float up = 1.0f;
    float down = 1.0f;
};

// One hand's controller this frame.
struct SXrController {
    bool isValid = false;  // the pose is tracked this frame
    SXrPose pose;
    float trigger = 0.0f;
    float squeeze = 0.0f;
    float stickX = 0.0f;
    float stickY = 0.0f;
    bool isStickClicked = false;
    bool isStickTouched = false;
    bool isMenuClicked = false;
    bool isPrimaryClicked = false;    // A on the right hand, X on the left
    bool isSecondaryClicked = false;  // B on the right hand, Y on the left
};

// One bare hand's 26 joints, in the head's frame (right-handed, metres): palm, wrist, the
// thumb's metacarpal, proximal, distal and tip, then metacarpal, proximal, intermediate, distal
// and tip of each other finger.
struct SXrHandJoints {
    bool isActive = false;  // every joint tracked this frame
    std::array<SXrPose, 26> joints;
};

enum class EXrSpace { Stage, Local };

class CXrSession {
public:
    static constexpr int kHandCount = 2;  // 0 left, 1 right
    static constexpr int kHandJointCount = 26;

    CXrSession();
    ~CXrSession();
    CXrSession(const CXrSession&) = delete;
    CXrSession& operator=(const CXrSession&) = delete;

    // The instance and the headset system. False when no runtime or no headset answers.
    bool CreateInstance(const char* applicationName);
    // The session on the calling thread's current OpenGL context (GLX or EGL), the eye
    // swapchains, spaces and actions.
    bool CreateSession(EXrSpace space);
    void Destroy();

    bool HasInstance() const;
    bool HasSession() const;
    const std::string& GetErrorText() const { return m_errorText; }

    // Events, then (while the session runs) waits for the frame, begins it and reads the head,
    // eye and controller poses and the controllers' inputs. False once the session exits.
    bool BeginFrame();
    // Copies each eye's image (an RGBA8 GL texture of the recommended size) into its swapchain
    // and ends the frame with a projection layer; without a begun frame does nothing.
    bool EndFrame(const uint32_t eyeTextures[2]);
    // Whether the runtime shows the application's frames.
    bool ShouldRender() const { return m_shouldRender; }
    bool IsFocused() const { return m_isFocused; }
    bool IsExiting() const { return m_isExiting; }

    // The wearer's current position and facing (about the vertical) become the origin.
    bool Recenter();

    void GetRecommendedSize(int32_t& width, int32_t& height) const;
    const SXrPose& GetHeadPose() const { return m_headPose; }
    bool IsHeadValid() const { return m_isHeadValid; }
    const SXrPose& GetEyePose(int eye) const { return m_eyePoses[eye]; }
    const SXrFieldOfView& GetFieldOfView(int eye) const { return m_fieldsOfView[eye]; }
    const SXrController& GetController(int hand) const { return m_controllers[hand]; }
    // The hand's interaction profile ("/interaction_profiles/oculus/touch_controller"), empty
    // until the runtime says which controller it holds.
    const std::string& GetInteractionProfile(int hand) const { return m_profiles[hand]; }
    double GetPredictedSeconds() const;
    // Bare hands, where the runtime tracks them (XR_EXT_hand_tracking): read with each frame.
    bool HasHandTracking() const;
    const SXrHandJoints& GetHandJoints(int hand) const { return m_handJoints[hand]; }

private:
    struct SHandles;

    bool Fail(const char* call, int64_t result);
    bool PollEvents();
    bool CreateActions();
    bool CreateSwapchains();
    // Hand trackers when the runtime offers them; a runtime that refuses them only loses hands.
    bool CreateHandTrackers();
    void ReadHandJoints(int64_t time);
    void ReadActions();
    void ReadInteractionProfiles();

    std::unique_ptr<SHandles> m_xr;
    std::string m_errorText;
    EXrSpace m_space = EXrSpace::Stage;
    bool m_isRunning = false;
    bool m_isFrameBegun = false;
    bool m_shouldRender = false;
    bool m_isFocused = false;
    bool m_isExiting = false;
    bool m_isHeadValid = false;
    SXrPose m_headPose;
    SXrPose m_eyePoses[2];
    SXrFieldOfView m_fieldsOfView[2];
    std::array<SXrController, kHandCount> m_controllers;
    std::array<std::string, kHandCount> m_profiles;
    std::array<SXrHandJoints, kHandCount> m_handJoints;
};

// Runtime (right-handed) to renderer (left-handed): z and the quaternion's w change sign.
geometry::SVector3 ToRendererPosition(const geometry::SVector3& p);
geometry::SQuaternion ToRendererRotation(const geometry::SQuaternion& q);

// A left-handed projection with depth 0 … 1 from a field of view's tangents.
geometry::SMatrix4 ProjectionFromFieldOfView(const SXrFieldOfView& fov, float nearPlane,
                                             float farPlane);

}  // namespace vr
