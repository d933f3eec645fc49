/*
 * Starts the runtime's gesture detection. Each poll copies every reported hand's joints and
 * rotations into per-hand arrays, keyed by frame index so that a repeated frame leaves them as
 * they were.
 */
#include "vivehand/ViveHand.h"

#include <vector>

namespace vivehand {

CViveHand::~CViveHand()
{
    m_isRunning = false;
    m_frameIndex = -1;
}

bool CViveHand::Start()
{
    m_isRunning = false;
    m_frameIndex = -1;
    m_isTracked = {};
    if (m_runtime.StartGestureDetection(SGestureOption{}) != 0) return false;
    m_isRunning = true;
    return true;
}

bool CViveHand::Poll()
{
    if (!m_isRunning) return false;
    std::vector<SGestureResult> results;
    int32_t frameIndex = -1;
    m_runtime.GetGestureResult(results, frameIndex);
    // A negative index means no result yet, and the same index as last time means nothing new;
    // either way the hands from the earlier frame stay.
    if (frameIndex < 0 || frameIndex == m_frameIndex) return false;
    m_frameIndex = frameIndex;
    m_isTracked = {};
    for (const SGestureResult& result : results) {
        const EHand hand = result.isLeft ? kLeft : kRight;
        m_points[hand] = result.points;
        m_rotations[hand] = result.rotations;
        m_isTracked[hand] = true;
    }
    return true;
}

}  // namespace vivehand
