// Counts frames and, at most once a second, turns the count into frames per second and the
// text the frame-rate display shows.
#pragma once

#include <cstdint>
#include <string>

class CFrameRateCounter {
public:
    static constexpr uint32_t kInterval = 1000;  // ms

    // Starts a new measurement at `now` (milliseconds of timeGetTime).
    void Reset(uint32_t now);
    // Counts one frame; true when a second or more has passed since the last measurement,
    // in which case the rate and the text are new.
    bool CountFrame(uint32_t now);

    double GetFrameRate() const { return m_frameRate; }
    // "%4.2f fps" of the last measured rate.
    const std::string& GetText() const { return m_text; }
    static std::string FormatText(double frameRate);

private:
    uint64_t m_frameCount = 0;
    uint32_t m_lastTime = 0;
    double m_frameRate = 0.0;
    std::string m_text;
};
