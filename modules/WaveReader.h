// The PCM of a RIFF WAVE file (16-bit integer samples), mixed to mono and resampled for the
// recogniser. Every chunk length is checked against the bytes that remain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zibomodule {

// Rates outside these bounds are refused: resampling a file that claims a few samples per second
// would multiply its length.
constexpr uint32_t kMinimumWaveRate = 4000;
constexpr uint32_t kMaximumWaveRate = 384000;

// False for anything but an uncompressed 16-bit WAVE with 1 or more channels and a rate within
// the bounds.
inline bool ReadWaveMono(const uint8_t* bytes, size_t size, std::vector<int16_t>& samples,
                         uint32_t& sampleRate)
{
    const auto read16 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8);
    };
    const auto read32 = [&](size_t at) { return read16(at) | read16(at + 2) << 16; };
    samples.clear();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    uint32_t channels = 0;
    uint32_t bits = 0;
    sampleRate = 0;
    for (size_t at = 12; size - at >= 8;) {
        const uint32_t length = read32(at + 4);
        const size_t body = at + 8;
        if (length > size - body) return false;
        if (std::memcmp(bytes + at, "fmt ", 4) == 0) {
            if (length < 16 || read16(body) != 1) return false;
            channels = read16(body + 2);
            sampleRate = read32(body + 4);
            bits = read16(body + 14);
        } else if (std::memcmp(bytes + at, "data", 4) == 0) {
            if (channels == 0 || bits != 16 || sampleRate < kMinimumWaveRate ||
                sampleRate > kMaximumWaveRate) {
                return false;
            }
            const size_t frames = length / (2 * channels);
            samples.resize(frames);
            for (size_t frame = 0; frame < frames; ++frame) {
                int32_t sum = 0;
                for (uint32_t c = 0; c < channels; ++c) {
                    sum += static_cast<int16_t>(read16(body + (frame * channels + c) * 2));
                }
                samples[frame] = static_cast<int16_t>(sum / static_cast<int32_t>(channels));
            }
            return true;
        }
        at = body + length + (length & 1);
        if (at > size) return false;
    }
    return false;
}

// Linear interpolation between the rates.
inline std::vector<int16_t> Resample(const std::vector<int16_t>& input, uint32_t inputRate,
                                     uint32_t outputRate)
{
    if (input.empty() || inputRate == 0 || outputRate == 0) return {};
    const auto count =
        static_cast<size_t>(static_cast<uint64_t>(input.size()) * outputRate / inputRate);
    std::vector<int16_t> output(count);
    for (size_t i = 0; i < count; ++i) {
        const double position = static_cast<double>(i) * inputRate / outputRate;
        const auto index = static_cast<size_t>(position);
        const double a = input[index];
        const double b = index + 1 < input.size() ? input[index + 1] : a;
        output[i] = static_cast<int16_t>(a + (b - a) * (position - static_cast<double>(index)));
    }
    return output;
}

}  // namespace zibomodule
