// Bounds-checked reader of little-endian binary images held by the caller. Every read checks
// that the item ends at or before the end; a read that does not fit returns false and leaves
// the cursor where it was. The reads are inline: file readers call them per field.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace fileimage {

class CFileImageAnalyser {
public:
    CFileImageAnalyser() = default;
    CFileImageAnalyser(const void* data, size_t size) { Attach(data, size); }
    virtual ~CFileImageAnalyser() = default;

    void Attach(const void* data, size_t size)
    {
        m_begin = static_cast<const uint8_t*>(data);
        m_cursor = m_begin;
        m_end = m_begin + size;
    }

    size_t GetRemaining() const { return static_cast<size_t>(m_end - m_cursor); }
    size_t GetPosition() const { return static_cast<size_t>(m_cursor - m_begin); }
    size_t GetSize() const { return static_cast<size_t>(m_end - m_begin); }
    const uint8_t* GetCursor() const { return m_cursor; }
    bool IsAtEnd() const { return m_cursor == m_end; }
    bool CanRead(size_t count) const { return count <= GetRemaining(); }

    bool Skip(size_t count)
    {
        if (!CanRead(count)) return false;
        m_cursor += count;
        return true;
    }

    bool ReadBytes(void* destination, size_t count)
    {
        if (!CanRead(count)) return false;
        if (count > 0) std::memcpy(destination, m_cursor, count);
        m_cursor += count;
        return true;
    }

    bool ReadByte(uint8_t& value) { return ReadBytes(&value, 1); }
    // True exactly when the byte is 1.
    bool ReadBool(bool& value)
    {
        uint8_t byte;
        if (!ReadByte(byte)) return false;
        value = byte == 1;
        return true;
    }
    bool ReadInt8(int8_t& value) { return ReadBytes(&value, 1); }
    bool ReadUInt16(uint16_t& value) { return ReadLittleEndian(value); }
    bool ReadInt16(int16_t& value) { return ReadLittleEndian(value); }
    bool ReadInt32(int32_t& value) { return ReadLittleEndian(value); }
    bool ReadUInt32(uint32_t& value) { return ReadLittleEndian(value); }
    bool ReadFloat(float& value) { return ReadLittleEndian(value); }
    // `count` floats in a row (vectors, matrices).
    bool ReadFloats(float* values, size_t count)
    {
        if (count > GetRemaining() / sizeof(float)) return false;
        return ReadBytes(values, count * sizeof(float));
    }

    // `count` bytes, cut at the first zero byte.
    bool ReadFixedString(size_t count, std::string& value)
    {
        if (!CanRead(count)) return false;
        if (count == 0) {
            value.clear();
            return true;
        }
        const void* zero = std::memchr(m_cursor, 0, count);
        size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - m_cursor)
                             : count;
        value.assign(reinterpret_cast<const char*>(m_cursor), length);
        m_cursor += count;
        return true;
    }

    // Bytes up to a zero byte; the cursor ends after the zero.
    bool ReadString(std::string& value)
    {
        if (GetRemaining() == 0) return false;
        const void* zero = std::memchr(m_cursor, 0, GetRemaining());
        if (zero == nullptr) return false;
        size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - m_cursor);
        value.assign(reinterpret_cast<const char*>(m_cursor), length);
        m_cursor += length + 1;
        return true;
    }

private:
    // The program only runs on little-endian machines, so a copy is the conversion.
    template <typename T>
    bool ReadLittleEndian(T& value)
    {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
        return ReadBytes(&value, sizeof(T));
    }

    const uint8_t* m_begin = nullptr;
    const uint8_t* m_cursor = nullptr;
    const uint8_t* m_end = nullptr;
};

}  // namespace fileimage
