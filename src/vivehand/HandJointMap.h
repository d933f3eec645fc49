// The 26 joints of the headset runtime's hand tracking (palm, wrist, then the thumb's
// metacarpal, proximal, distal and tip, and the metacarpal, proximal, intermediate, distal and
// tip of each other finger) as the 21 joints of a tracked hand: the wrist, then four joints per
// finger from its root, the metacarpals of the four long fingers left out.
#pragma once

#include "vivehand/GestureRuntime.h"

#include <array>

namespace vivehand {

inline constexpr int kOpenXrJointCount = 26;

// For each of the 21 joints, the runtime joint it is.
inline constexpr std::array<int, kJointCount> kJointFromOpenXr = {1,                // wrist
                                                                  2,  3,  4,  5,    // thumb
                                                                  7,  8,  9,  10,   // index
                                                                  12, 13, 14, 15,   // middle
                                                                  17, 18, 19, 20,   // ring
                                                                  22, 23, 24, 25};  // little

SGestureResult MapOpenXrJoints(
    bool isLeft, const std::array<geometry::SVector3, kOpenXrJointCount>& points,
    const std::array<geometry::SQuaternion, kOpenXrJointCount>& rotations);

}  // namespace vivehand
