// The SteamVR headset device on the OpenXR session: standing tracking space, eye offsets from
// the head, controllers numbered in device order, the pressed-button word of each controller
// read through the button table.
#pragma once

#include "vr/XrDevice.h"

#include <cstdint>
#include <vector>

namespace openvr {

class COpenVR : public vr::CXrDevice {
public:
    static constexpr int kMaxDevices = 64;
    // Bits of a controller's pressed-button word.
    static constexpr uint64_t kMenuBit = 1ull << 1;
    static constexpr uint64_t kGripBit = 1ull << 2;
    static constexpr uint64_t kTouchpadBit = 1ull << 32;
    static constexpr uint64_t kTriggerBit = 1ull << 33;
    static constexpr float kPressThreshold = 0.5f;

    // A controller's state as the device reads it each frame.
    struct SControllerState {
        uint64_t pressed = 0;
        float axisX = 0.0f;  // touchpad or stick
        float axisY = 0.0f;
    };
    static SControllerState ReadState(const vr::SXrController& controller);
    // The button table: whether button 0-7 is pressed in a controller state.
    static bool ReadButton(const SControllerState& state, int32_t button);

    COpenVR();
    ~COpenVR() override;

    void Shutdown() override;
    bool IsVisible() const override { return IsInitialized(); }
    bool CreateEyeTargets(graph::CGraph& graph, int32_t width, int32_t height) override;
    bool RecenterTracking() override;
    bool Update() override;
    bool Submit(graph::CGraph& graph) override;
    double GetTimeInSeconds() const override { return 0.0; }
    geometry::SVector3 GetEyePosition(int32_t eye, const geometry::SVector3& offset) const override;
    geometry::SQuaternion GetHeadRotation(int32_t eye) const override;
    geometry::SVector3 GetHeadPosition() const override { return m_headPosition; }
    float GetEyeHeight() const override { return 0.0f; }
    int32_t GetControllerCount() const override;
    bool IsControllerValid(int32_t controller) const override;
    bool IsTracker(int32_t controller) const override;
    geometry::SVector3 GetControllerPosition(int32_t controller) const override;
    geometry::SQuaternion GetControllerRotation(int32_t controller) const override;
    bool ReleaseCamera() override { return true; }
    bool IsButtonPressed(int32_t controller, int32_t button) const override;
    bool GetStick(int32_t controller, float& x, float& y) const override;
    openvr::CRenderModel* GetControllerRenderModel(int32_t controller) const override;
    void CyclePerformanceHud() override {}

private:
    // A tracked controller of this frame, in device order.
    struct STracked {
        int hand = 0;
        bool isTracker = false;
        geometry::SVector3 position;
        geometry::SQuaternion rotation;
        SControllerState state;
    };
    const STracked* GetTracked(int32_t controller) const;

    geometry::SMatrix4 m_headPose;
    geometry::SVector3 m_headPosition;
    geometry::SVector3 m_eyeOffsets[2];
    std::vector<STracked> m_tracked;
};

}  // namespace openvr
