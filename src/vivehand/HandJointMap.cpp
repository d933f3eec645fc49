/*
 * Reorders one hand's OpenXR joint arrays into the 21-joint order of SGestureResult.
 */
#include "vivehand/HandJointMap.h"

namespace vivehand {

SGestureResult MapOpenXrJoints(
    bool isLeft, const std::array<geometry::SVector3, kOpenXrJointCount>& points,
    const std::array<geometry::SQuaternion, kOpenXrJointCount>& rotations)
{
    SGestureResult result;
    result.isLeft = isLeft;
    for (int joint = 0; joint < kJointCount; ++joint) {
        // Each result joint takes the OpenXR joint that kJointFromOpenXr names; OpenXR joints that
        // no entry names are dropped.
        result.points[joint] = points[kJointFromOpenXr[joint]];
        result.rotations[joint] = rotations[kJointFromOpenXr[joint]];
    }
    return result;
}

}  // namespace vivehand
