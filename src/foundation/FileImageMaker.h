// Writer of the program's own little-endian binary images: every write appends.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fileimage {

class CFileImageMaker {
public:
    CFileImageMaker() = default;
    virtual ~CFileImageMaker() = default;

    void WriteByte(uint8_t value) { m_bytes.push_back(value); }
    void WriteUInt16(uint16_t value);
    void WriteUInt32(uint32_t value);
    void WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }
    // Floats travel as their bit pattern.
    void WriteFloat(float value);
    void WriteBytes(const void* bytes, size_t count);
    // The bytes followed by one zero byte.
    void WriteString(std::string_view text);

    const uint8_t* GetData() const { return m_bytes.data(); }
    size_t GetSize() const { return m_bytes.size(); }
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace fileimage
