/*
 * Implements the SteamVR device over the shared OpenXR session in the stage space. Update begins a
 * frame, caches the head pose with each eye's offset in the head's frame, and rebuilds a list of
 * the controllers that have a valid pose, each with its input read once through ReadState. The
 * getters index that list, so controller numbers shift when a hand drops out, and ReadButton turns
 * a stored state into the numbered logical buttons.
 */
#include "vr/OpenVR.h"

#include <cmath>

namespace openvr {

namespace {

// A stick direction counts as a direction button only past half deflection, and only while the
// stick is clicked.
constexpr float kDirectionThreshold = 0.5f;

}  // namespace

COpenVR::COpenVR() = default;

COpenVR::~COpenVR()
{
    Shutdown();
}

COpenVR::SControllerState COpenVR::ReadState(const vr::SXrController& controller)
{
    SControllerState state;
    // The menu bit answers the menu button, and the upper face button (B or Y) on controllers
    // whose menu button belongs to the system.
    if (controller.isMenuClicked || controller.isSecondaryClicked) state.pressed |= kMenuBit;
    // Grip and trigger press above 0.5, so exactly 0.5 counts as released.
    if (controller.squeeze > kPressThreshold) state.pressed |= kGripBit;
    // A stick click sets the touchpad bit, which ReadButton needs for buttons 0 to 3 and 7.
    if (controller.isStickClicked) state.pressed |= kTouchpadBit;
    if (controller.trigger > kPressThreshold) state.pressed |= kTriggerBit;
    state.axisX = controller.stickX;
    state.axisY = controller.stickY;
    return state;
}

bool COpenVR::ReadButton(const SControllerState& state, int32_t button)
{
    const bool isTouchpad = (state.pressed & kTouchpadBit) != 0;
    switch (button) {
        // Button 0 is a click with x below −0.5; a clicked stick at (−0.7, 0.2) gives buttons 0
        // and 7 but not 2.
        case 0:
            return isTouchpad && state.axisX < -kDirectionThreshold;
        case 1:
            return isTouchpad && state.axisX > kDirectionThreshold;
        case 2:
            // Positive y is button 2 and negative y button 3; a diagonal such as (0.6, 0.6) sets
            // both 1 and 2.
            return isTouchpad && state.axisY > kDirectionThreshold;
        case 3:
            return isTouchpad && state.axisY < -kDirectionThreshold;
        case 4:
            return (state.pressed & kTriggerBit) != 0;
        case 5:
            return (state.pressed & kMenuBit) != 0;
        case 6:
            return (state.pressed & kGripBit) != 0;
        case 7:
            return isTouchpad;
        // Buttons outside 0 to 7 read false.
        default:
            return false;
    }
}

void COpenVR::Shutdown()
{
    ReleaseSession();
    // With the list emptied the controller count is 0 after shutdown, and the head pose and eye
    // offsets go back to their defaults.
    m_tracked.clear();
    m_headPose = {};
    m_headPosition = {};
    m_eyeOffsets[0] = m_eyeOffsets[1] = {};
}

bool COpenVR::CreateEyeTargets(graph::CGraph& graph, int32_t, int32_t)
{
    // Stage space has its origin on the floor, and GetEyeHeight returns 0.
    return CreateSessionAndEyes(graph, vr::EXrSpace::Stage);
}

bool COpenVR::RecenterTracking()
{
    return m_session.Recenter();
}

bool COpenVR::Update()
{
    // A failed frame returns before anything is read, so the last frame's controller list stays.
    if (!m_session.BeginFrame()) return false;
    if (m_session.HasSession()) UpdateHandModels();
    // A head pose the runtime does not have keeps the last pose and eye offsets.
    if (m_session.HasSession() && m_session.IsHeadValid()) {
        const vr::SXrPose& head = m_session.GetHeadPose();
        const geometry::SQuaternion rotation = vr::ToRendererRotation(head.orientation);
        m_headPosition = vr::ToRendererPosition(head.position);
        m_headPose = geometry::RotationTranslationMatrix(rotation, m_headPosition);
        // Eye offsets are kept in the head's frame, so GetEyePosition can add an offset there and
        // carry the sum back into the scene with the head pose.
        const geometry::SMatrix4 toHead = geometry::InverseAffine(m_headPose);
        for (int eye = 0; eye < 2; ++eye) {
            m_eyeOffsets[eye] = geometry::TransformCoord(
                vr::ToRendererPosition(m_session.GetEyePose(eye).position), toHead);
        }
    }
    // Controllers with a valid pose, in device order: the left hand, then the right.
    m_tracked.clear();
    // The list was cleared first, so without a session it stays empty and the count is 0.
    for (int hand = 0; hand < vr::CXrSession::kHandCount && m_session.HasSession(); ++hand) {
        const vr::SXrController& controller = m_session.GetController(hand);
        // Skipping an invalid hand renumbers the rest: with only the right hand valid it becomes
        // controller 0, while tracked.hand keeps 1 to choose its model.
        if (!controller.isValid) continue;
        STracked tracked;
        tracked.hand = hand;
        tracked.position = vr::ToRendererPosition(controller.pose.position);
        tracked.rotation = vr::ToRendererRotation(controller.pose.orientation);
        tracked.state = ReadState(controller);
        m_tracked.push_back(tracked);
    }
    return true;
}

bool COpenVR::Submit(graph::CGraph& graph)
{
    return m_eyes.Submit(m_session, graph, m_isMirrorOn);
}

geometry::SVector3 COpenVR::GetEyePosition(int32_t eye, const geometry::SVector3& offset) const
{
    // An eye other than 0 or 1 contributes no offset, giving the head's position plus offset.
    const geometry::SVector3 local =
        (eye == 0 || eye == 1 ? m_eyeOffsets[eye] : geometry::SVector3{}) + offset;
    // The head-local point goes through the head pose; a zero offset for eye 0 gives that eye's
    // scene position from the last valid head pose.
    return geometry::TransformCoord(local, m_headPose);
}

geometry::SQuaternion COpenVR::GetHeadRotation(int32_t) const
{
    // Both eyes share the head's rotation, taken from the cached matrix; the eye argument is
    // unused.
    return geometry::QuaternionFromMatrix(m_headPose);
}

const COpenVR::STracked* COpenVR::GetTracked(int32_t controller) const
{
    // Any index outside this frame's list gives null, and each getter below then returns false or
    // its default value.
    if (controller < 0 || controller >= static_cast<int32_t>(m_tracked.size())) return nullptr;
    return &m_tracked[controller];
}

int32_t COpenVR::GetControllerCount() const
{
    return static_cast<int32_t>(m_tracked.size());
}

bool COpenVR::IsControllerValid(int32_t controller) const
{
    return GetTracked(controller) != nullptr;
}

bool COpenVR::IsTracker(int32_t controller) const
{
    const STracked* tracked = GetTracked(controller);
    return tracked != nullptr && tracked->isTracker;
}

geometry::SVector3 COpenVR::GetControllerPosition(int32_t controller) const
{
    const STracked* tracked = GetTracked(controller);
    return tracked != nullptr ? tracked->position : geometry::SVector3{};
}

geometry::SQuaternion COpenVR::GetControllerRotation(int32_t controller) const
{
    const STracked* tracked = GetTracked(controller);
    return tracked != nullptr ? tracked->rotation : geometry::SQuaternion{};
}

bool COpenVR::IsButtonPressed(int32_t controller, int32_t button) const
{
    const STracked* tracked = GetTracked(controller);
    // The button comes from the state stored by Update, not from the session at the time of the
    // call.
    return tracked != nullptr && ReadButton(tracked->state, button);
}

bool COpenVR::GetStick(int32_t controller, float& x, float& y) const
{
    const STracked* tracked = GetTracked(controller);
    if (tracked == nullptr) return false;
    x = tracked->state.axisX;
    y = tracked->state.axisY;
    return true;
}

openvr::CRenderModel* COpenVR::GetControllerRenderModel(int32_t controller) const
{
    const STracked* tracked = GetTracked(controller);
    // The model is chosen by the controller's hand, not by its place in the list.
    return tracked != nullptr ? GetHandModel(tracked->hand) : nullptr;
}

}  // namespace openvr
