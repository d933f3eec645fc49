// The headset device of a build without a headset runtime: its initialisation fails with a
// text that says so, and the program then runs in its window.
#pragma once

#include "app/VRDevice.h"

#include <memory>

enum class EVRRuntime { SteamVR, Oculus };

class CUnavailableVRDevice : public IVRDevice {
public:
    explicit CUnavailableVRDevice(EVRRuntime runtime) : m_runtime(runtime) {}

    bool Init() override;
    bool IsInitialized() const override { return false; }
    const std::string& GetErrorText() const override { return m_errorText; }
    bool GetMirror() const override { return false; }
    void SetMirror(bool) override {}
    void RecenterTracking() override {}
    // Never initialised: no eyes to draw.
    bool CreateEyeTargets(graph::CGraph&, int32_t, int32_t) override { return false; }
    void GetRecommendedSize(int32_t& width, int32_t& height) const override { width = height = 0; }
    geometry::SVector3 GetEyeOffset(int32_t) const override { return {}; }
    geometry::SMatrix4 GetEyeProjection(int32_t, float, float) const override { return {}; }
    bool BeginEye(int32_t) override { return false; }
    bool EndEye(int32_t) override { return false; }

private:
    EVRRuntime m_runtime;
    std::string m_errorText;
};

// The device for a runtime, not yet initialised.
std::unique_ptr<IVRDevice> CreateVRDevice(EVRRuntime runtime);
