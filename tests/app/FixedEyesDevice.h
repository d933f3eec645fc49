// A headset device with two fixed eyes a head's width apart, drawing into render targets of
// its own: the scene view's eye path without a headset runtime.
#pragma once

#include "app/Projection.h"
#include "app/VRDevice.h"
#include "graph/RenderTarget.h"

#include <memory>
#include <string>

namespace test {

class CFixedEyesDevice : public IVRDevice {
public:
    static constexpr float kHalfEyeDistance = 0.032f;  // metres
    static constexpr float kFieldOfView = 45.0f;       // degrees

    CFixedEyesDevice(int32_t width, int32_t height) : m_width(width), m_height(height) {}

    bool Init() override
    {
        m_isInitialized = true;
        return true;
    }
    bool IsInitialized() const override { return m_isInitialized; }
    const std::string& GetErrorText() const override { return m_errorText; }
    bool CreateEyeTargets(graph::CGraph& graph, int32_t, int32_t) override
    {
        for (auto& eye : m_eyes) {
            eye = std::make_unique<graph::CRenderTarget>(&graph);
            if (!eye->Create(m_width, m_height, 3, 1, false)) return false;
        }
        return true;
    }
    void GetRecommendedSize(int32_t& width, int32_t& height) const override
    {
        width = m_width;
        height = m_height;
    }
    geometry::SVector3 GetEyeOffset(int32_t eye) const override
    {
        return {eye == 0 ? -kHalfEyeDistance : kHalfEyeDistance, 0.0f, 0.0f};
    }
    geometry::SMatrix4 GetEyeProjection(int32_t, float nearPlane, float farPlane) const override
    {
        CProjection projection;
        projection.Set(m_width, m_height, kFieldOfView, nearPlane, farPlane);
        return projection.GetMatrix();
    }
    bool BeginEye(int32_t eye) override
    {
        if (eye < 0 || eye > 1 || !m_eyes[eye] || !m_eyes[eye]->Begin()) return false;
        m_eyes[eye]->Clear(0.0f, 0.0f, 0.0f, 1.0f);
        m_eyes[eye]->ClearDepth();
        return true;
    }
    bool EndEye(int32_t eye) override { return eye >= 0 && eye <= 1 && m_eyes[eye]->End(); }

    bool GetMirror() const override { return m_isMirror; }
    void SetMirror(bool isOn) override { m_isMirror = isOn; }
    void RecenterTracking() override { ++m_recenterCount; }
    int GetRecenterCount() const { return m_recenterCount; }

    graph::CRenderTarget* GetEye(int32_t eye) const { return m_eyes[eye].get(); }

    // The eye images, before the graphics device goes.
    void Release()
    {
        for (auto& eye : m_eyes) eye.reset();
    }

private:
    int32_t m_width;
    int32_t m_height;
    bool m_isInitialized = false;
    bool m_isMirror = false;
    int m_recenterCount = 0;
    std::string m_errorText;
    std::unique_ptr<graph::CRenderTarget> m_eyes[2];
};

}  // namespace test
