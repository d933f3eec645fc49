/*
 * Converts between code page 932 and UTF-8 or UTF-16LE, copying bytes directly when the input is
 * plain ASCII and otherwise running a per-thread iconv descriptor through CConverter::Convert.
 * Convert grows its output buffer on E2BIG, and on an unconvertible or cut character appends a
 * replacement and steps over the bad input with an encoding-specific skip function, then carries
 * on with the rest.
 */
#include "foundation/TextConvert.h"

#include <cerrno>
#include <iconv.h>

namespace text {
namespace {

// iconv descriptors carry conversion state, so each thread keeps its own set.
class CConverter {
public:
    CConverter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~CConverter()
    {
        if (m_handle != reinterpret_cast<iconv_t>(-1)) iconv_close(m_handle);
    }
    CConverter(const CConverter&) = delete;
    CConverter& operator=(const CConverter&) = delete;

    bool IsOpen() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; an input character that cannot be converted is replaced by
    // `replacement` and skipped by `skip(input, remaining)` bytes.
    template <typename SkipFunction>
    std::string Convert(const char* input, size_t size, std::string_view replacement,
                        SkipFunction skip)
    {
        std::string output;
        if (!IsOpen()) return output;
        // Resetting the shift state first keeps a previous call's leftover state out of this one.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        // Twice the input plus slack: 10 input bytes reserve 36 output bytes, and E2BIG doubles
        // that.
        output.resize(size * 2 + 16);
        char* in = const_cast<char*>(input);
        size_t inLeft = size;
        size_t used = 0;
        while (inLeft > 0) {
            char* out = output.data() + used;
            size_t outLeft = output.size() - used;
            size_t result = iconv(m_handle, &in, &inLeft, &out, &outLeft);
            // iconv advances out and shrinks outLeft, so used is recomputed from what remains
            // before any resize moves the buffer.
            used = output.size() - outLeft;
            if (result != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: an unconvertible or malformed (possibly cut) character.
            size_t count = skip(reinterpret_cast<const uint8_t*>(in), inLeft);
            in += count;
            inLeft -= count;
            // Trim to the converted bytes before appending, then reopen room for the rest of the
            // input.
            output.resize(used);
            output.append(replacement);
            used = output.size();
            output.resize(used + inLeft * 2 + 16);
        }
        output.resize(used);
        return output;
    }

private:
    iconv_t m_handle;
};

bool IsAscii(const char* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    }
    return true;
}

size_t SkipUtf8Character(const uint8_t* bytes, size_t remaining)
{
    size_t length = 1;
    // Length comes from the lead byte alone: 0xE3 claims three bytes, but if the next is not
    // 10xxxxxx only one byte is skipped.
    if (bytes[0] >= 0xF0) length = 4;
    else if (bytes[0] >= 0xE0) length = 3;
    else if (bytes[0] >= 0xC0) length = 2;
    // Continuation bytes must follow; a broken sequence is skipped one byte at a time.
    for (size_t i = 1; i < length; ++i) {
        if (i >= remaining || (bytes[i] & 0xC0) != 0x80) return i;
    }
    return length;
}

size_t SkipUtf16Character(const uint8_t* bytes, size_t remaining)
{
    // An odd trailing byte is consumed; a high surrogate followed by a low one is skipped as a
    // pair, otherwise one unit.
    if (remaining < 2) return remaining;
    uint16_t unit = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    if (unit >= 0xD800 && unit <= 0xDBFF && remaining >= 4) {
        uint16_t next = static_cast<uint16_t>(bytes[2] | (bytes[3] << 8));
        if (next >= 0xDC00 && next <= 0xDFFF) return 4;
    }
    return 2;
}

size_t SkipCp932Character(const uint8_t* bytes, size_t remaining)
{
    // Bytes 0x81-0xFC outside 0xA0-0xDF start a two-byte pair, so 0x82 0xFF is skipped as one; any
    // other byte is skipped alone.
    if (remaining >= 2 && (bytes[0] >= 0x81 && bytes[0] <= 0xFC) && bytes[0] != 0xA0 &&
        !(bytes[0] >= 0xA1 && bytes[0] <= 0xDF)) {
        return 2;
    }
    return 1;
}

}  // namespace

std::string Utf16LeToCp932(const uint8_t* bytes, size_t size)
{
    // The fast path needs an even size and every unit below 0x80; bytes 41 00 42 00 give "AB".
    bool ascii = (size % 2) == 0;
    for (size_t i = 0; ascii && i < size; i += 2) {
        ascii = bytes[i] < 0x80 && bytes[i + 1] == 0;
    }
    if (ascii) {
        std::string result(size / 2, '\0');
        for (size_t i = 0; i < size / 2; ++i) result[i] = static_cast<char>(bytes[i * 2]);
        return result;
    }
    // Each thread opens its own descriptor on first use; it is closed at thread exit.
    thread_local CConverter converter("CP932", "UTF-16LE");
    return converter.Convert(reinterpret_cast<const char*>(bytes), size, "*", SkipUtf16Character);
}

std::string Utf8ToCp932(std::string_view utf8)
{
    if (IsAscii(utf8.data(), utf8.size())) return std::string(utf8);
    thread_local CConverter converter("CP932", "UTF-8");
    return converter.Convert(utf8.data(), utf8.size(), "*", SkipUtf8Character);
}

std::string Cp932ToUtf8(std::string_view cp932)
{
    if (IsAscii(cp932.data(), cp932.size())) return std::string(cp932);
    thread_local CConverter converter("UTF-8", "CP932");
    return converter.Convert(cp932.data(), cp932.size(), "\xEF\xBF\xBD", SkipCp932Character);
}

}  // namespace text
