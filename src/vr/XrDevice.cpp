/*
 * Implements the OpenXR side of the headset device on one CXrSession and one CXrEyes, turning
 * their failures into the device's error text. Init only makes the instance. A subclass then calls
 * CreateSessionAndEyes once a GL context is current, and UpdateHandModels after each frame's
 * poses. Eye calls go straight to the eye images, while projections and sizes come from the
 * session's views.
 */
#include "vr/XrDevice.h"

#include "foundation/TextConvert.h"
#include "vr/ControllerShape.h"

namespace vr {

namespace {

constexpr const char* kApplicationName = "Orrimo";

}  // namespace

bool CXrDevice::Init()
{
    // Shutdown runs first, so a second Init starts from nothing instead of on top of a running
    // session.
    Shutdown();
    if (!m_session.CreateInstance(kApplicationName)) {
        m_errorText = m_session.GetErrorText();
        return false;
    }
    return true;
}

bool CXrDevice::CreateSessionAndEyes(graph::CGraph& graph, EXrSpace space)
{
    if (!m_session.CreateSession(space)) {
        m_errorText = m_session.GetErrorText();
        return false;
    }
    int32_t width = 0, height = 0;
    m_session.GetRecommendedSize(width, height);
    // The eye images take the size the session reports for its first view.
    if (!m_eyes.Create(graph, width, height)) {
        // The session's own error text is kept, and the requested size is appended to it, e.g.
        // "2016 x 2240".
        m_errorText += text::Utf8ToCp932("\nレンダーターゲットの作成に失敗しました。 ") +
                       std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    return true;
}

void CXrDevice::UpdateHandModels()
{
    for (int hand = 0; hand < CXrSession::kHandCount; ++hand) {
        const std::string name = ControllerModelName(m_session.GetInteractionProfile(hand), hand);
        // When this hand already shows the model of that name, nothing changes; this also skips
        // the map lookup on every frame.
        if (m_handModel[hand] != nullptr && m_handModel[hand]->GetModelName() == name) continue;
        // operator[] inserts an empty slot for a new name, and the next line fills it, so each
        // name's shape is built only once.
        std::unique_ptr<openvr::CRenderModel>& model = m_handModels[name];
        if (!model) model = std::make_unique<openvr::CRenderModel>(MakeControllerShape(name));
        m_handModel[hand] = model.get();
    }
}

openvr::CRenderModel* CXrDevice::GetHandModel(int hand) const
{
    return hand >= 0 && hand < CXrSession::kHandCount ? m_handModel[hand] : nullptr;
}

void CXrDevice::ReleaseSession()
{
    // The eye images are freed before the session whose swapchains received their textures.
    m_eyes.Release();
    m_session.Destroy();
    m_errorText.clear();
}

bool CXrDevice::BeginEye(int32_t eye, graph::CGraph&)
{
    return m_eyes.Begin(eye);
}

bool CXrDevice::EndEye(int32_t eye, graph::CGraph&)
{
    return m_eyes.End(eye);
}

bool CXrDevice::ClearEyeDepth(int32_t eye, graph::CGraph&)
{
    return m_eyes.ClearDepth(eye);
}

void CXrDevice::GetEyeViewport(int32_t eye, int32_t& x, int32_t& y, int32_t& width,
                               int32_t& height) const
{
    // For an eye other than 0 or 1, or without a session, the outputs keep whatever the caller put
    // in them.
    if (!m_session.HasSession() || eye < 0 || eye > 1) return;
    x = y = 0;
    m_session.GetRecommendedSize(width, height);
}

geometry::SMatrix4 CXrDevice::GetProjection(int32_t eye, float nearPlane, float farPlane) const
{
    // No headset camera: eye 2 has the left eye's projection.
    if (eye < 0 || eye > 1) eye = 0;
    return ProjectionFromFieldOfView(m_session.GetFieldOfView(eye), nearPlane, farPlane);
}

bool CXrDevice::GetRecommendedSize(int32_t& width, int32_t& height) const
{
    if (!m_session.HasInstance()) return false;
    m_session.GetRecommendedSize(width, height);
    return true;
}

}  // namespace vr
