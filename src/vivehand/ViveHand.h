// The hands the headset's cameras track: detection from scene creation to shutdown, and per
// frame the 21 joints of each hand from the newest camera frame. A frame already seen changes
// nothing.
#pragma once

#include "vivehand/GestureRuntime.h"

#include <array>
#include <cstdint>

namespace vivehand {

class CViveHand {
public:
    enum EHand { kLeft, kRight, kHandCount };

    // The runtime must outlive this object.
    explicit CViveHand(IGestureRuntime& runtime) : m_runtime(runtime) {}
    // The runtime has no stop: the running flag goes and the frame index starts again.
    virtual ~CViveHand();

    // Clears what an earlier start left, then starts detection of the skeleton, as fast as the
    // camera runs; false when the runtime refuses.
    bool Start();
    // The newest results: true when they came from a frame not seen before, which replaces both
    // hands (a hand missing from it is no longer tracked).
    bool Poll();

    bool IsRunning() const { return m_isRunning; }
    int32_t GetFrameIndex() const { return m_frameIndex; }
    bool IsTracked(EHand hand) const { return m_isTracked[hand]; }
    const std::array<geometry::SVector3, kJointCount>& GetPoints(EHand hand) const
    {
        return m_points[hand];
    }
    const std::array<geometry::SQuaternion, kJointCount>& GetRotations(EHand hand) const
    {
        return m_rotations[hand];
    }

private:
    IGestureRuntime& m_runtime;
    bool m_isRunning = false;
    int32_t m_frameIndex = -1;
    std::array<std::array<geometry::SVector3, kJointCount>, kHandCount> m_points{};
    std::array<std::array<geometry::SQuaternion, kJointCount>, kHandCount> m_rotations{};
    std::array<bool, kHandCount> m_isTracked{};
};

}  // namespace vivehand
