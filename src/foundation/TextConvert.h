// Conversion between the program's internal text (code page 932 byte strings) and the
// encodings of files and of the operating system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// A character that code page 932 lacks, or a malformed sequence, becomes "*".
std::string Utf16LeToCp932(const uint8_t* bytes, size_t size);
std::string Utf8ToCp932(std::string_view utf8);

// For the OS, fonts and logs. A byte sequence that is not valid code page 932 becomes U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

}  // namespace text
