/*
 * Reduces a mono 16-bit voice to a loudness curve and reads it back at playback positions. Build
 * must run before GetLoudness: a cleared or failed curve makes every reading 0.
 */
#include "charaai/LipSyncVolume.h"

#include <algorithm>
#include <cstdlib>

namespace charaai {

void CLipSyncVolume::Clear()
{
    m_curve.clear();
    m_sampleRate = 0;
    m_window = 0;
}

bool CLipSyncVolume::Build(int channels, uint32_t sampleRate, const std::vector<int16_t>& samples)
{
    Clear();
    // At 44100 samples per second a 50 ms window is 2205 samples.
    const uint32_t window =
        static_cast<uint32_t>(uint64_t{sampleRate} * kWindowMilliseconds / 1000);
    if (channels != 1 || window == 0) return false;
    m_sampleRate = sampleRate;
    m_window = window;
    // A trailing window that is not full is dropped, and the subtraction cannot wrap because start
    // never exceeds the size.
    for (size_t start = 0; samples.size() - start >= window; start += window) {
        int64_t sum = 0;
        for (size_t i = start; i < start + window; ++i) sum += std::abs(int32_t{samples[i]});
        // The mean can reach 32768 when every sample is -32768, so it is capped to fit int16_t.
        m_curve.push_back(static_cast<int16_t>(std::min<int64_t>(sum / window, INT16_MAX)));
    }
    return !m_curve.empty();
}

int32_t CLipSyncVolume::GetLoudness(uint64_t milliseconds) const
{
    if (m_curve.empty() || m_window == 0) return 0;
    // At 44100 Hz, 75 ms is sample 3307: window 1, and 1102 of its 2205 samples in, so about
    // halfway towards window 2.
    const uint64_t sample = uint64_t{m_sampleRate} * milliseconds / 1000;
    const uint64_t index = sample / m_window;
    if (index >= m_curve.size()) return 0;
    const int32_t current = m_curve[index];
    const int32_t next = m_curve[(index + 1) % m_curve.size()];
    return current + static_cast<int32_t>((next - current) *
                                          static_cast<int64_t>(sample % m_window) / m_window);
}

float CLipSyncVolume::GetMouthOpening(int32_t loudness)
{
    // A loudness of 8192 opens the mouth halfway; anything from 16384 up opens it fully.
    return std::min(static_cast<float>(loudness) / kFullyOpen, 1.0f);
}

}  // namespace charaai
