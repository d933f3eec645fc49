/*
 * Every write appends bytes to m_bytes lowest byte first, so the output's byte order never depends
 * on the host.
 */
#include "foundation/FileImageMaker.h"

#include <cstring>

namespace fileimage {

void CFileImageMaker::WriteUInt16(uint16_t value)
{
    m_bytes.push_back(static_cast<uint8_t>(value));
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void CFileImageMaker::WriteUInt32(uint32_t value)
{
    // Shifts 0, 8, 16 and 24: 0x11223344 appends 44 33 22 11.
    for (int shift = 0; shift < 32; shift += 8) m_bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void CFileImageMaker::WriteFloat(float value)
{
    uint32_t bits;
    // memcpy takes the float's IEEE bits without type punning; 1.0f goes out as 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    WriteUInt32(bits);
}

void CFileImageMaker::WriteBytes(const void* bytes, size_t count)
{
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    m_bytes.insert(m_bytes.end(), begin, begin + count);
}

void CFileImageMaker::WriteString(std::string_view text)
{
    WriteBytes(text.data(), text.size());
    WriteByte(0);
}

}  // namespace fileimage
