/*
 * Counts frames between measurements, and once at least kInterval milliseconds have passed since
 * Reset or the last measurement, turns the count into a rate and its display text.
 */
#include "app/FrameRateCounter.h"

#include <cstdio>

void CFrameRateCounter::Reset(uint32_t now)
{
    m_frameCount = 0;
    m_lastTime = now;
}

bool CFrameRateCounter::CountFrame(uint32_t now)
{
    ++m_frameCount;
    // Unsigned difference, so the wrap of the millisecond count after 49 days is harmless.
    const uint32_t elapsed = now - m_lastTime;
    if (elapsed < kInterval) return false;
    // For example, 75 frames over 1250 ms give 75 * 1000 / 1250 = 60.0, shown as "60.00 fps".
    m_frameRate = static_cast<double>(m_frameCount) * 1000.0 / static_cast<double>(elapsed);
    m_frameCount = 0;
    m_lastTime = now;
    m_text = FormatText(m_frameRate);
    return true;
}

std::string CFrameRateCounter::FormatText(double frameRate)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%4.2f fps", frameRate);
    return text;
}
