// The headset's camera hand tracking as the hand view needs it: detection started with an
// option record, then the latest results with the index of the camera frame they came from.
#pragma once

#include "foundation/MathTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vivehand {

inline constexpr int kJointCount = 21;

struct SGestureOption {
    int32_t backend = 0;            // 0: chosen by the runtime
    int32_t mode = 2;               // 2: the skeleton of 21 joints
    int32_t maximumFrameRate = -1;  // −1: as fast as the camera
};

// One hand of a result: the wrist, then thumb, index, middle, ring and little finger from the
// root to the tip, four joints each. Scene axes, metres.
struct SGestureResult {
    bool isLeft = false;
    std::array<geometry::SVector3, kJointCount> points;
    std::array<geometry::SQuaternion, kJointCount> rotations;
};

class IGestureRuntime {
public:
    virtual ~IGestureRuntime() = default;
    // 0 when detection runs; any other value is the runtime's error.
    virtual int32_t StartGestureDetection(const SGestureOption& option) = 0;
    // The latest results and the index of their frame; a negative index means no data yet.
    virtual void GetGestureResult(std::vector<SGestureResult>& results, int32_t& frameIndex) = 0;
};

}  // namespace vivehand
