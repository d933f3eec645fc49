/*
 * Feeds bare-hand joints from the headset runtime into the tracker. The constructor keeps the
 * session only when the device is an XR device. Open fails when there is no session or it tracks
 * no hands. Each Deliver builds one frame from every active hand and passes it to the tracker.
 * Deliver reads the session without checking it, so it needs a successful Open first.
 */
#include "app/XrHandSource.h"

#include "leapmotion/LeapMotion.h"
#include "leapmotion/XrHandJoints.h"
#include "vr/XrDevice.h"

CXrHandSource::CXrHandSource(const IVRDevice& device)
{
    if (const auto* xr = dynamic_cast<const vr::CXrDevice*>(&device)) m_session = &xr->GetSession();
}

bool CXrHandSource::Open(std::string& error)
{
    if (m_session == nullptr || !m_session->HasHandTracking()) {
        error = "the headset's runtime tracks no hands";
        return false;
    }
    return true;
}

void CXrHandSource::Deliver(double milliseconds, leapmotion::CLeapMotion& motion)
{
    leapmotion::STrackedFrame frame;
    // The time is truncated to whole milliseconds, so 16.9 becomes 16.
    frame.timeMilliseconds = static_cast<uint32_t>(milliseconds);
    for (int hand = 0; hand < vr::CXrSession::kHandCount; ++hand) {
        const vr::SXrHandJoints& tracked = m_session->GetHandJoints(hand);
        if (!tracked.isActive) continue;
        leapmotion::SXrHandJoints joints;
        // Hand index 0 is taken as the left hand and every other index as the right.
        joints.isLeft = hand == 0;
        for (int j = 0; j < leapmotion::kXrJointCount; ++j) {
            joints.positions[j] = tracked.joints[j].position;
            joints.orientations[j] = tracked.joints[j].orientation;
        }
        frame.hands.push_back(leapmotion::ToTrackedHand(joints));
    }
    motion.OnFrame(frame);
}
