// What both headset devices share on the OpenXR session: initialisation, the eye images and
// their frame, the projections from each eye's field of view, the mirror flag and the answers
// of a headset without a camera or render models.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "vr/RenderModel.h"
#include "vr/VRDevice.h"
#include "vr/XrEyes.h"
#include "vr/XrSession.h"

namespace vr {

class CXrDevice : public IVRDevice {
public:
    bool Init() override;
    bool IsInitialized() const override { return m_session.HasInstance(); }
    bool BeginEye(int32_t eye, graph::CGraph& graph) override;
    bool EndEye(int32_t eye, graph::CGraph& graph) override;
    bool ClearEyeDepth(int32_t eye, graph::CGraph& graph) override;
    void GetEyeViewport(int32_t eye, int32_t& x, int32_t& y, int32_t& width,
                        int32_t& height) const override;
    geometry::SMatrix4 GetProjection(int32_t eye, float nearPlane, float farPlane) const override;
    bool GetRecommendedSize(int32_t& width, int32_t& height) const override;
    bool HasCamera() const override { return false; }
    int32_t GetCameraCount() const override { return 0; }
    bool IsCameraMono() const override { return true; }
    bool IsCameraVertical() const override { return false; }
    bool AcquireCamera() override { return false; }
    bool GetCameraFrame(graph::CGraph&, graph::CTexture*&, geometry::SMatrix4&) override
    {
        return false;
    }
    void SetMirror(bool isOn) override { m_isMirrorOn = isOn; }
    bool GetMirror() const override { return m_isMirrorOn; }
    const std::string& GetErrorText() const override { return m_errorText; }
    // The session, for what reads the runtime beyond the headset interface (bare hands).
    const CXrSession& GetSession() const { return m_session; }

protected:
    // The session on the current GL context in the given space, and the eye images of the
    // runtime's recommended size.
    bool CreateSessionAndEyes(graph::CGraph& graph, EXrSpace space);
    void ReleaseSession();
    // After each frame's poses: the hands' models follow the controllers the runtime reports.
    void UpdateHandModels();
    // The model of the controller in the hand (0 left, 1 right): the runtime gives no geometry,
    // so every kind of controller is drawn with our own shape under its kind's name.
    openvr::CRenderModel* GetHandModel(int hand) const;

    CXrSession m_session;
    CXrEyes m_eyes;
    bool m_isMirrorOn = true;
    // Every model made so far stays, so the controllers' references stay good when the runtime
    // reports another kind of controller.
    std::map<std::string, std::unique_ptr<openvr::CRenderModel>> m_handModels;
    openvr::CRenderModel* m_handModel[CXrSession::kHandCount] = {nullptr, nullptr};
    std::string m_errorText;
};

}  // namespace vr
