// A binary file image put together byte by byte in a test, independently of the program's own
// writers: zero-terminated strings and little-endian numbers (the host's order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test {

class CByteImage {
public:
    CByteImage& Text(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
        return *this;
    }
    template <typename T>
    CByteImage& Value(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        m_bytes.insert(m_bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    CByteImage& Int(int32_t value) { return Value(value); }
    CByteImage& Float(float value) { return Value(value); }
    // The image without its last `count` bytes.
    std::vector<uint8_t> Cut(size_t count) const
    {
        return {m_bytes.begin(), m_bytes.end() - static_cast<std::ptrdiff_t>(count)};
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace test
