// The 26 joints of the headset runtime's hand tracking as a tracked hand: positions and
// orientations in the tracker's frame (right-handed metres: x right, y up, z towards the user),
// joint order palm, wrist, thumb metacarpal, proximal, distal, tip, then metacarpal, proximal,
// intermediate, distal and tip of the index, middle, ring and little fingers. A joint's −z
// points along its bone towards the fingertip and its +y out of the back of the hand.
#pragma once

#include "leapmotion/TrackedFrame.h"

#include <array>

namespace leapmotion {

inline constexpr int kXrJointCount = 26;

struct SXrHandJoints {
    bool isLeft = false;
    std::array<geometry::SVector3, kXrJointCount> positions;
    std::array<geometry::SQuaternion, kXrJointCount> orientations;
};

// Millimetres. The thumb, which has no intermediate joint, gets a metacarpal of zero length
// at its root, as the tracker's own thumbs have; the bones of the others run joint to joint.
STrackedHand ToTrackedHand(const SXrHandJoints& joints);

}  // namespace leapmotion
