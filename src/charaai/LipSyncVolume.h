// The mouth for a recorded voice: the voice's loudness in windows of 50 ms, and how far the mouth
// opens at a playback position.
#pragma once

#include <cstdint>
#include <vector>

namespace charaai {

class CLipSyncVolume {
public:
    static constexpr uint32_t kWindowMilliseconds = 50;
    // The loudness at which the mouth is fully open.
    static constexpr int32_t kFullyOpen = 16384;

    // The mean absolute sample of every full window. Only one-channel voices get a curve: for
    // others, or without a full window, the curve is left empty and the result is false.
    bool Build(int channels, uint32_t sampleRate, const std::vector<int16_t>& samples);
    void Clear();
    bool IsEmpty() const { return m_curve.empty(); }
    const std::vector<int16_t>& GetCurve() const { return m_curve; }

    // The loudness at a playback position, interpolated towards the next window (the last one
    // towards the first, as the voice loops); 0 outside the curve.
    int32_t GetLoudness(uint64_t milliseconds) const;
    // The weight of "あ" for that loudness.
    static float GetMouthOpening(int32_t loudness);

private:
    std::vector<int16_t> m_curve;
    uint32_t m_sampleRate = 0;
    uint32_t m_window = 0;  // samples
};

}  // namespace charaai
