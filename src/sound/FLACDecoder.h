// Decodes a whole FLAC file image with libFLAC into interleaved signed 16-bit PCM. Only 16-bit
// streams of one or two channels with a known length are taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

class CFLACDecoder {
public:
    // The decoded PCM may not grow beyond this many bytes (a voice's buffer limit).
    static constexpr size_t kDefaultMaxPcmBytes = size_t{1} << 31;

    // Decodes the image; true when every sample the stream announces was decoded. Problems are
    // written to the trace output.
    bool Decode(const uint8_t* image, size_t size);

    void SetMaxPcmBytes(size_t bytes) { m_maxPcmBytes = bytes; }

    uint64_t GetTotalSamples() const { return m_totalSamples; }
    uint32_t GetSampleRate() const { return m_sampleRate; }
    uint32_t GetChannels() const { return m_channels; }
    uint32_t GetBitsPerSample() const { return m_bitsPerSample; }
    std::vector<uint8_t>& GetPcm() { return m_pcm; }

    // libFLAC's callbacks; `client` is the decoder.
    struct SCallbacks;

private:
    friend struct SCallbacks;

    uint64_t m_totalSamples = 0;
    uint32_t m_sampleRate = 0;
    uint32_t m_channels = 0;
    uint32_t m_bitsPerSample = 0;
    std::vector<uint8_t> m_pcm;

    const uint8_t* m_image = nullptr;
    size_t m_imageSize = 0;
    size_t m_readPosition = 0;
    size_t m_maxPcmBytes = kDefaultMaxPcmBytes;
};

}  // namespace sound
