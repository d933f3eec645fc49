// The Oculus headset device on the OpenXR session: the runtime's right-handed poses turned into
// the renderer's frame, the Touch controllers' inputs mapped onto twelve logical buttons and
// two sticks, eye height 1.25 m above the runtime's local origin.
#pragma once

#include "vr/XrDevice.h"

#include <array>

class COculus : public vr::CXrDevice {
public:
    static constexpr int kButtonCount = 12;
    static constexpr float kTriggerThreshold = 0.5f;
    static constexpr float kStickThreshold = 0.1f;
    static constexpr float kEyeHeight = 1.25f;
    static constexpr int kPerformanceHudModes = 8;

    // Logical buttons of both controllers from the two hands' inputs.
    using SButtons = std::array<std::array<bool, kButtonCount>, 2>;
    static SButtons MapButtons(const vr::SXrController& left, const vr::SXrController& right);

    COculus();
    ~COculus() override;

    void Shutdown() override;
    bool IsVisible() const override { return m_isVisible; }
    bool CreateEyeTargets(graph::CGraph& graph, int32_t width, int32_t height) override;
    bool RecenterTracking() override;
    bool Update() override;
    bool Submit(graph::CGraph& graph) override;
    double GetTimeInSeconds() const override;
    geometry::SVector3 GetEyePosition(int32_t eye, const geometry::SVector3& offset) const override;
    geometry::SQuaternion GetHeadRotation(int32_t eye) const override;
    geometry::SVector3 GetHeadPosition() const override;
    float GetEyeHeight() const override { return kEyeHeight; }
    int32_t GetControllerCount() const override;
    bool IsControllerValid(int32_t controller) const override;
    bool IsTracker(int32_t) const override { return false; }
    geometry::SVector3 GetControllerPosition(int32_t controller) const override;
    geometry::SQuaternion GetControllerRotation(int32_t controller) const override;
    bool ReleaseCamera() override { return false; }
    bool IsButtonPressed(int32_t controller, int32_t button) const override;
    bool GetStick(int32_t controller, float& x, float& y) const override;
    openvr::CRenderModel* GetControllerRenderModel(int32_t controller) const override;
    void CyclePerformanceHud() override;
    int32_t GetPerformanceHudMode() const { return m_performanceHudMode; }

private:
    bool m_isVisible = true;
    uint64_t m_frameIndex = 0;
    SButtons m_buttons{};
    float m_sticks[2][3] = {};
    int32_t m_performanceHudMode = 0;
};
