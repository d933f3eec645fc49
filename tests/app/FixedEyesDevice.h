// A headset device with two fixed eyes a head's width apart, drawing into render targets of
// its own: the scene view's eye path without a headset runtime.
#pragma once

#include "app/Projection.h"
#include "app/VRDevice.h"
#include "graph/RenderTarget.h"

#include <memory>
#include <string>

namespace test {

// Only the two eye render targets, the mirror flag and the recenter count change. Every other
// answer is fixed: no controllers, camera or buttons, time stays at 0, and the head position, head
// rotation and eye height are default values.
class CFixedEyesDevice : public IVRDevice {
public:
    static constexpr float kHalfEyeDistance = 0.032f;  // metres
    static constexpr float kFieldOfView = 45.0f;       // degrees

    // This one size is used for the render targets, the recommended size, each eye viewport and
    // the projection's aspect. The size passed to CreateEyeTargets is ignored.
    CFixedEyesDevice(int32_t width, int32_t height) : m_width(width), m_height(height) {}

    bool Init() override
    {
        m_isInitialized = true;
        return true;
    }
    void Shutdown() override
    {
        Release();
        m_isInitialized = false;
    }
    bool IsInitialized() const override { return m_isInitialized; }
    bool IsVisible() const override { return true; }
    const std::string& GetErrorText() const override { return m_errorText; }
    // Both targets are rebuilt at the constructor's size. If a Create fails, the function returns
    // at once, so the later slot keeps whatever it held before.
    bool CreateEyeTargets(graph::CGraph& graph, int32_t, int32_t) override
    {
        for (auto& eye : m_eyes) {
            eye = std::make_unique<graph::CRenderTarget>(&graph);
            if (!eye->Create(m_width, m_height, 3, 1, false)) return false;
        }
        return true;
    }
    bool Update() override { return true; }
    bool Submit(graph::CGraph&) override { return true; }
    bool GetRecommendedSize(int32_t& width, int32_t& height) const override
    {
        width = m_width;
        height = m_height;
        return true;
    }
    void GetEyeViewport(int32_t, int32_t& x, int32_t& y, int32_t& width,
                        int32_t& height) const override
    {
        x = y = 0;
        GetRecommendedSize(width, height);
    }
    // The head stands at the origin facing +z.
    geometry::SVector3 GetEyePosition(int32_t eye, const geometry::SVector3& offset) const override
    {
        // Any eye other than 0 is placed on the right. For example, eye 0 with offset (0, 1.6, 0)
        // gives (-0.032, 1.6, 0), and the two eyes end up 0.064 m apart.
        return geometry::SVector3{eye == 0 ? -kHalfEyeDistance : kHalfEyeDistance, 0.0f, 0.0f} +
               offset;
    }
    geometry::SQuaternion GetHeadRotation(int32_t) const override { return {}; }
    geometry::SVector3 GetHeadPosition() const override { return {}; }
    float GetEyeHeight() const override { return 0.0f; }
    // The eye index is ignored, so both eyes get the same matrix. It is built from the fixed 45
    // degree field of view and the constructor's width and height.
    geometry::SMatrix4 GetProjection(int32_t, float nearPlane, float farPlane) const override
    {
        CProjection projection;
        projection.Set(m_width, m_height, kFieldOfView, nearPlane, farPlane);
        return projection.GetMatrix();
    }
    bool BeginEye(int32_t eye, graph::CGraph&) override
    {
        // The index and the target are checked before the target is used. If CreateEyeTargets has
        // not run, or Release has, this returns false before Begin is tried.
        if (eye < 0 || eye > 1 || !m_eyes[eye] || !m_eyes[eye]->Begin()) return false;
        // Each eye starts as opaque black with a cleared depth buffer, so nothing carries over
        // from the previous frame.
        m_eyes[eye]->Clear(0.0f, 0.0f, 0.0f, 1.0f);
        m_eyes[eye]->ClearDepth();
        return true;
    }
    bool EndEye(int32_t eye, graph::CGraph&) override
    {
        return eye >= 0 && eye <= 1 && m_eyes[eye]->End();
    }
    bool ClearEyeDepth(int32_t eye, graph::CGraph&) override
    {
        // Only depth is cleared here, so colour already drawn into the eye is kept.
        if (eye < 0 || eye > 1 || !m_eyes[eye]) return false;
        m_eyes[eye]->ClearDepth();
        return true;
    }
    double GetTimeInSeconds() const override { return 0.0; }

    // No controllers and no camera.
    int32_t GetControllerCount() const override { return 0; }
    bool IsControllerValid(int32_t) const override { return false; }
    bool IsTracker(int32_t) const override { return false; }
    geometry::SVector3 GetControllerPosition(int32_t) const override { return {}; }
    geometry::SQuaternion GetControllerRotation(int32_t) const override { return {}; }
    openvr::CRenderModel* GetControllerRenderModel(int32_t) const override { return nullptr; }
    bool HasCamera() const override { return false; }
    int32_t GetCameraCount() const override { return 0; }
    bool IsCameraMono() const override { return true; }
    bool IsCameraVertical() const override { return false; }
    bool AcquireCamera() override { return false; }
    bool ReleaseCamera() override { return true; }
    bool GetCameraFrame(graph::CGraph&, graph::CTexture*&, geometry::SMatrix4&) override
    {
        return false;
    }
    bool IsButtonPressed(int32_t, int32_t) const override { return false; }
    bool GetStick(int32_t, float&, float&) const override { return false; }
    void CyclePerformanceHud() override {}

    bool GetMirror() const override { return m_isMirror; }
    void SetMirror(bool isOn) override { m_isMirror = isOn; }
    // Counting the calls lets a test confirm, through GetRecenterCount, that a recenter request
    // reached the device.
    bool RecenterTracking() override
    {
        ++m_recenterCount;
        return true;
    }
    int GetRecenterCount() const { return m_recenterCount; }

    // This returns null before CreateEyeTargets has run and after Release.
    graph::CRenderTarget* GetEye(int32_t eye) const { return m_eyes[eye].get(); }

    // The eye images, before the graphics device goes.
    void Release()
    {
        // Shutdown also calls this. Afterwards BeginEye and ClearEyeDepth return false until
        // CreateEyeTargets runs again.
        for (auto& eye : m_eyes) eye.reset();
    }

private:
    int32_t m_width;
    int32_t m_height;
    bool m_isInitialized = false;
    bool m_isMirror = false;
    int m_recenterCount = 0;
    std::string m_errorText;
    // Index 0 is the left eye, matching the negative x offset in GetEyePosition.
    std::unique_ptr<graph::CRenderTarget> m_eyes[2];
};

}  // namespace test
