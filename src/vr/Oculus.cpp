/*
 * Implements the Oculus device over the shared OpenXR session. Update begins a frame, refreshes
 * the hand models and turns both controllers' inputs into the logical button table and stick
 * values, which the getters read until the next Update. Submit hands the eye images to the session
 * and records whether the runtime shows the frame. The pose getters convert session poses to the
 * renderer's frame and give default values without a session or for an index out of range.
 */
#include "vr/Oculus.h"

#include "foundation/TextConvert.h"

#include <cmath>

namespace {

bool IsDeflected(float x, float y)
{
    // Either axis past 0.1 counts: a stick at (0.05, 0.2) is deflected, one at (0.09, −0.09) is
    // not.
    return std::fabs(x) > COculus::kStickThreshold || std::fabs(y) > COculus::kStickThreshold;
}

}  // namespace

COculus::COculus() = default;

COculus::~COculus()
{
    Shutdown();
}

COculus::SButtons COculus::MapButtons(const vr::SXrController& left, const vr::SXrController& right)
{
    // Everything starts false, so buttons 0 to 3 of both controllers, and controller 1's 5 and 8
    // to 11, are never set here.
    SButtons buttons{};
    auto& first = buttons[0];
    auto& second = buttons[1];
    // The face buttons A and B (the right hand's) count as controller 0's trigger and menu,
    // as does the left hand's menu button.
    first[4] = right.isPrimaryClicked || left.trigger > kTriggerThreshold;
    first[5] = right.isSecondaryClicked || left.isMenuClicked;
    // The left grip and stick are controller 0's buttons 6 and 7; the right hand's grip and stick
    // take the same numbers on controller 1.
    first[6] = left.squeeze > kTriggerThreshold;
    first[7] = IsDeflected(left.stickX, left.stickY);
    first[8] = left.isPrimaryClicked;    // X
    first[9] = left.isSecondaryClicked;  // Y
    // Both stick clicks land on controller 0, as buttons 10 and 11.
    first[10] = left.isStickClicked;
    first[11] = right.isStickClicked;
    second[4] = right.trigger > kTriggerThreshold;
    second[6] = right.squeeze > kTriggerThreshold;
    second[7] = IsDeflected(right.stickX, right.stickY);
    return buttons;
}

void COculus::Shutdown()
{
    // Clearing the buttons first makes IsButtonPressed read false after shutdown; visibility and
    // the frame count go back to their initial values.
    m_buttons = {};
    ReleaseSession();
    m_isVisible = true;
    m_frameIndex = 0;
}

bool COculus::CreateEyeTargets(graph::CGraph& graph, int32_t, int32_t)
{
    // Without an instance nothing can be created; the message is appended to the error text,
    // converted from UTF-8 to CP932.
    if (!m_session.HasInstance()) {
        m_errorText += text::Utf8ToCp932("セッションが作成されていません");
        return false;
    }
    // The runtime's local origin sits at the eyes; the scene raises the camera by the eye
    // height.
    return CreateSessionAndEyes(graph, vr::EXrSpace::Local);
}

bool COculus::RecenterTracking()
{
    return m_session.HasSession() && m_session.Recenter();
}

bool COculus::Update()
{
    if (!m_session.HasInstance()) return false;
    // A failed frame replaces the error text with the session's and returns before the buttons are
    // cleared, so the previous frame's buttons remain.
    if (!m_session.BeginFrame()) {
        m_errorText = m_session.GetErrorText();
        return false;
    }
    m_buttons = {};
    // With an instance but no session the buttons stay cleared while the sticks keep their last
    // values, and Update still succeeds.
    if (!m_session.HasSession()) return true;
    UpdateHandModels();
    const vr::SXrController& left = m_session.GetController(0);
    const vr::SXrController& right = m_session.GetController(1);
    m_buttons = MapButtons(left, right);
    // Only the first two of each stick's three slots are written.
    m_sticks[0][0] = left.stickX;
    m_sticks[0][1] = left.stickY;
    m_sticks[1][0] = right.stickX;
    m_sticks[1][1] = right.stickY;
    return true;
}

bool COculus::Submit(graph::CGraph& graph)
{
    if (!m_session.HasSession()) return false;
    // A frame the runtime does not show makes the device invisible until one is shown again.
    m_isVisible = m_eyes.Submit(m_session, graph, m_isMirrorOn) && m_session.ShouldRender();
    ++m_frameIndex;
    return true;
}

double COculus::GetTimeInSeconds() const
{
    return m_session.GetPredictedSeconds();
}

geometry::SVector3 COculus::GetEyePosition(int32_t eye, const geometry::SVector3&) const
{
    // A missing session or an eye other than 0 or 1 gives the default vector; the offset argument
    // is not used.
    if (!m_session.HasSession() || eye < 0 || eye > 1) return {};
    return vr::ToRendererPosition(m_session.GetEyePose(eye).position);
}

geometry::SQuaternion COculus::GetHeadRotation(int32_t eye) const
{
    // The chosen eye's orientation is returned as the head rotation.
    if (!m_session.HasSession() || eye < 0 || eye > 1) return {};
    return vr::ToRendererRotation(m_session.GetEyePose(eye).orientation);
}

geometry::SVector3 COculus::GetHeadPosition() const
{
    return vr::ToRendererPosition(m_session.GetHeadPose().position);
}

int32_t COculus::GetControllerCount() const
{
    if (!m_session.HasSession()) return 0;
    // Counts the valid hands, 0 to 2; with only the right hand valid the count is 1 while that
    // controller keeps index 1.
    return (IsControllerValid(0) ? 1 : 0) + (IsControllerValid(1) ? 1 : 0);
}

bool COculus::IsControllerValid(int32_t controller) const
{
    return m_session.HasSession() && (controller == 0 || controller == 1) &&
           m_session.GetController(controller).isValid;
}

geometry::SVector3 COculus::GetControllerPosition(int32_t controller) const
{
    if (!IsControllerValid(controller)) return {};
    return vr::ToRendererPosition(m_session.GetController(controller).pose.position);
}

geometry::SQuaternion COculus::GetControllerRotation(int32_t controller) const
{
    if (!IsControllerValid(controller)) return {};
    return vr::ToRendererRotation(m_session.GetController(controller).pose.orientation);
}

bool COculus::IsButtonPressed(int32_t controller, int32_t button) const
{
    // An out-of-range controller or button reads as not pressed; the values are those of the last
    // Update.
    if (controller < 0 || controller > 1 || button < 0 || button >= kButtonCount) return false;
    return m_buttons[controller][button];
}

bool COculus::GetStick(int32_t controller, float& x, float& y) const
{
    if (controller < 0 || controller > 1) return false;
    x = m_sticks[controller][0];
    y = m_sticks[controller][1];
    return true;
}

// Eight modes: mode 7 wraps to 0.
void COculus::CyclePerformanceHud()
{
    // OpenXR has no performance display to pass the mode to; the mode still cycles.
    m_performanceHudMode = (m_performanceHudMode + 1) % kPerformanceHudModes;
}

openvr::CRenderModel* COculus::GetControllerRenderModel(int32_t controller) const
{
    // The controller number is the hand index, so controller 0 gets the left hand's model and 1
    // the right's; an invalid controller gives null.
    return IsControllerValid(controller) ? GetHandModel(controller) : nullptr;
}
