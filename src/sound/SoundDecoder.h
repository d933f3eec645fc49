// Decodes a compressed sound file image (MP3, WMA and whatever else FFmpeg can read) into
// interleaved signed 16-bit PCM at the stream's own sample rate: one channel when mono is
// asked for or the stream is mono, two channels otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sound {

class CSoundDecoder {
public:
    static constexpr size_t kDefaultMaxPcmBytes = size_t{1} << 31;

    // `name` is the file's name; its extension helps to tell the format. True when the first
    // audio stream decoded to at least one sample frame. Problems go to the trace output.
    bool Decode(const uint8_t* image, size_t size, std::string_view name, bool isMonoWanted);

    void SetMaxPcmBytes(size_t bytes) { m_maxPcmBytes = bytes; }

    bool IsMonoWanted() const { return m_isMonoWanted; }
    uint32_t GetChannels() const { return m_channels; }
    uint32_t GetSampleRate() const { return m_sampleRate; }
    uint32_t GetBitsPerSample() const { return m_bitsPerSample; }
    std::vector<uint8_t>& GetPcm() { return m_pcm; }

private:
    bool m_isMonoWanted = false;
    uint32_t m_channels = 0;
    uint32_t m_sampleRate = 0;
    uint32_t m_bitsPerSample = 0;
    std::vector<uint8_t> m_pcm;
    size_t m_maxPcmBytes = kDefaultMaxPcmBytes;
};

}  // namespace sound
