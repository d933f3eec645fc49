// Writes mono signed 16-bit PCM samples as a RIFF/WAVE file image.
#pragma once

#include <cstdint>
#include <vector>

class CWaveWriter {
public:
    CWaveWriter() = default;
    virtual ~CWaveWriter() = default;

    std::vector<uint8_t> Write(uint32_t sampleRate, const std::vector<int16_t>& samples) const;
};
