// The sleep between frames in window-only mode: it grows by 1 ms while a pass takes less than
// 8 ms and shrinks by 1 ms while it takes more, held between 1 and 8 ms, so that a pass aims
// at 8 ms.
#pragma once

#include <cstdint>

class CFramePacer {
public:
    static constexpr int32_t kInitialSleep = 7;
    static constexpr int32_t kTargetFrameTime = 8;
    static constexpr int32_t kMinimumSleep = 1;
    static constexpr int32_t kMaximumSleep = 8;

    // Takes the whole milliseconds of the last pass and gives the sleep to take now.
    int32_t Adapt(int64_t frameTimeMs);
    int32_t GetSleep() const { return m_sleep; }

private:
    int32_t m_sleep = kInitialSleep;
};
