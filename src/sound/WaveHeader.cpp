/*
 * Finds the "fmt " and "data" chunks of a WAVE image through a bounds-checked analyser. Format
 * fields are then read by offset from the kept chunk pointer, and any field past the chunk's end
 * reads as 0.
 */
#include "sound/WaveHeader.h"

#include "foundation/FileImageAnalyser.h"

#include <cstring>

namespace sound {

namespace {

bool IsTag(const uint8_t* bytes, const char* tag)
{
    return std::memcmp(bytes, tag, 4) == 0;
}

// KSDATAFORMAT_SUBTYPE_PCM: {00000001-0000-0010-8000-00AA00389B71}.
constexpr uint8_t kPcmSubformat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

}  // namespace

bool CWaveHeader::Fail(const char* message)
{
    m_format = nullptr;
    m_formatSize = 0;
    m_dataSize = 0;
    m_data = nullptr;
    m_error = message;
    return false;
}

bool CWaveHeader::Parse(const uint8_t* image, size_t size)
{
    // Clears every field first, so a failed Parse leaves the view empty.
    Fail("");
    fileimage::CFileImageAnalyser analyser(image, size);
    uint8_t tag[4];
    uint32_t riffSize = 0;
    if (!analyser.ReadBytes(tag, 4) || !IsTag(tag, "RIFF")) return Fail("not a RIFF file");
    // Read only to move past it; its value plays no part.
    if (!analyser.ReadUInt32(riffSize)) return Fail("truncated RIFF header");
    if (!analyser.ReadBytes(tag, 4) || !IsTag(tag, "WAVE")) return Fail("not a WAVE file");

    const uint8_t* format = nullptr;
    uint32_t formatSize = 0;
    while (!analyser.IsAtEnd()) {
        uint32_t chunkSize = 0;
        if (!analyser.ReadBytes(tag, 4) || !analyser.ReadUInt32(chunkSize)) {
            return Fail("truncated chunk header");
        }
        // Checked before the body pointer is kept, so every stored chunk lies wholly inside the
        // image.
        if (!analyser.CanRead(chunkSize)) return Fail("chunk runs past the end of the file");
        const uint8_t* body = analyser.GetCursor();
        if (IsTag(tag, "fmt ")) {
            if (chunkSize < 16) return Fail("\"fmt \" chunk shorter than 16 bytes");
            // A later "fmt " chunk that comes before "data" replaces an earlier one.
            format = body;
            formatSize = chunkSize;
        } else if (IsTag(tag, "data")) {
            if (format == nullptr) return Fail("\"data\" chunk before \"fmt \" chunk");
            m_format = format;
            m_formatSize = formatSize;
            // Parsing stops at the first "data" chunk, and nothing after it is examined.
            m_data = body;
            m_dataSize = chunkSize;
            m_error.clear();
            return true;
        }
        // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
        analyser.Skip(chunkSize);
        if ((chunkSize & 1) != 0 && !analyser.IsAtEnd()) analyser.Skip(1);
    }
    return Fail(format == nullptr ? "no \"fmt \" chunk" : "no \"data\" chunk");
}

bool CWaveHeader::IsPcm() const
{
    uint16_t tag = GetFormatTag();
    if (tag == kFormatPcm) return true;
    // WAVEFORMATEXTENSIBLE: cbSize (2), valid bits (2), channel mask (4), subformat GUID (16).
    if (tag != kFormatExtensible || m_formatSize < 40) return false;
    return std::memcmp(m_format + 24, kPcmSubformat, 16) == 0;
}

uint16_t CWaveHeader::ReadU16(size_t offset) const
{
    // An offset past the chunk yields 0, which is why the getters return 0 before a successful
    // Parse; memcpy reads without needing alignment.
    if (m_format == nullptr || offset + 2 > m_formatSize) return 0;
    uint16_t value;
    std::memcpy(&value, m_format + offset, 2);
    return value;
}

uint32_t CWaveHeader::ReadU32(size_t offset) const
{
    if (m_format == nullptr || offset + 4 > m_formatSize) return 0;
    uint32_t value;
    std::memcpy(&value, m_format + offset, 4);
    return value;
}

}  // namespace sound
