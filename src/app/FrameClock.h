// The scene's clocks: a high-resolution counter for the time between frames and the
// millisecond clock (timeGetTime) for the frame rate and the notification fade. A clock that
// is not running on its own only moves when told to, which gives recordings and tests a
// fixed time step.
#pragma once

#include <cstdint>

class CFrameClock {
public:
    virtual ~CFrameClock() = default;

    // Wall time (the default) or time that moves only by Advance.
    void SetManual(bool isManual);
    bool IsManual() const { return m_isManual; }
    void Advance(double seconds);

    // Seconds of the high-resolution counter.
    double GetCounterSeconds() const;
    // Milliseconds; wraps like timeGetTime.
    uint32_t GetMilliseconds() const;

private:
    bool m_isManual = false;
    // Manual time in nanoseconds, started at the wall time of SetManual.
    uint64_t m_manualNanoseconds = 0;
};
