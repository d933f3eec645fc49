/*
 * Gives the scene's counters and millisecond clock either from the system clocks or, in manual
 * mode, from a nanosecond count that only Advance moves.
 */
#include "app/FrameClock.h"

#include "foundation/Clock.h"

#include <chrono>
#include <cmath>

namespace {

uint64_t SteadyNanoseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace

void CFrameClock::SetManual(bool isManual)
{
    if (isManual && !m_isManual) {
        // Start at the millisecond clock's reading, so both readings agree from here on.
        m_manualNanoseconds = static_cast<uint64_t>(thread::TimeGetTime()) * 1000000u;
    }
    m_isManual = isManual;
}

void CFrameClock::Advance(double seconds)
{
    // Ignores wall mode, zero, negative and NaN steps.
    if (!m_isManual || !(seconds > 0.0)) return;
    // Rounded to whole nanoseconds: a step of 1/60 s adds 16666667.
    m_manualNanoseconds += static_cast<uint64_t>(std::llround(seconds * 1e9));
}

double CFrameClock::GetCounterSeconds() const
{
    const uint64_t nanoseconds = m_isManual ? m_manualNanoseconds : SteadyNanoseconds();
    return static_cast<double>(nanoseconds) * 1e-9;
}

uint32_t CFrameClock::GetMilliseconds() const
{
    if (!m_isManual) return thread::TimeGetTime();
    // The truncation to 32 bits wraps as timeGetTime does.
    return static_cast<uint32_t>(m_manualNanoseconds / 1000000u);
}
