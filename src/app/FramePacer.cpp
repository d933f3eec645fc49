/*
 * Nudges the sleep one millisecond toward an 8 ms pass and keeps it within 1 to 8 ms.
 */
#include "app/FramePacer.h"

#include <algorithm>

int32_t CFramePacer::Adapt(int64_t frameTimeMs)
{
    if (frameTimeMs < kTargetFrameTime) ++m_sleep;
    if (frameTimeMs > kTargetFrameTime) --m_sleep;
    m_sleep = std::clamp(m_sleep, kMinimumSleep, kMaximumSleep);
    return m_sleep;
}
