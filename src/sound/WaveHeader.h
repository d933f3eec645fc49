// A view into a WAVE file image held in memory: where its "fmt " chunk and its sample data
// are. The image must outlive the view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sound {

class CWaveHeader {
public:
    static constexpr uint16_t kFormatPcm = 1;
    static constexpr uint16_t kFormatExtensible = 0xFFFE;

    // Walks the chunks of a "RIFF"/"WAVE" image. True when a "fmt " chunk of at least 16 bytes
    // comes before a "data" chunk that lies wholly inside the image. The RIFF size field is not
    // trusted (images made in memory carry 0 there).
    bool Parse(const uint8_t* image, size_t size);

    const uint8_t* GetFormat() const { return m_format; }
    uint32_t GetDataSize() const { return m_dataSize; }
    const uint8_t* GetData() const { return m_data; }

    // Fields of the "fmt " chunk; 0 before a successful Parse.
    uint16_t GetFormatTag() const { return ReadU16(0); }
    uint16_t GetChannels() const { return ReadU16(2); }
    uint32_t GetSampleRate() const { return ReadU32(4); }
    uint16_t GetBlockAlign() const { return ReadU16(12); }
    uint16_t GetBitsPerSample() const { return ReadU16(14); }
    // Plain PCM, or the extensible form whose subformat is PCM.
    bool IsPcm() const;

    const std::string& GetError() const { return m_error; }

private:
    uint16_t ReadU16(size_t offset) const;
    uint32_t ReadU32(size_t offset) const;
    bool Fail(const char* message);

    const uint8_t* m_format = nullptr;
    uint32_t m_formatSize = 0;
    uint32_t m_dataSize = 0;
    const uint8_t* m_data = nullptr;
    std::string m_error;
};

}  // namespace sound
