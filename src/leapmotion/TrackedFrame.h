// One frame of hand tracking as a tracker delivers it: millimetres in the tracker's own axes
// (x right, y up, z towards the user), before the conversion into the scene's axes.
#pragma once

#include "foundation/MathTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace leapmotion {

struct STrackedBone {
    geometry::SVector3 previousJoint;
    geometry::SVector3 nextJoint;
    // The bone's x, y and z axes, unit vectors.
    std::array<geometry::SVector3, 3> basis;
};

struct STrackedFinger {
    int32_t type = 0;
    int32_t id = 0;
    bool isValid = false;
    // Metacarpal, proximal, intermediate, distal.
    std::array<STrackedBone, 4> bones;
};

struct STrackedHand {
    bool isLeft = false;
    // The palm position first, then four more vectors of the tracker's hand record (palm
    // velocity, palm normal, hand direction, wrist position).
    std::array<geometry::SVector3, 5> palmVectors;
    // Thumb, index, middle, ring, little.
    std::array<STrackedFinger, 5> fingers;
};

struct STrackedFrame {
    // Milliseconds from the start of the tracking session.
    uint32_t timeMilliseconds = 0;
    // At most two hands; a second hand of the same side replaces the first.
    std::vector<STrackedHand> hands;
};

}  // namespace leapmotion
