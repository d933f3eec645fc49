// Shift-JIS (code page 932) byte rules shared by every text scanner of the program.
#pragma once

#include <cstdint>

namespace sjis {

// A byte in 0x81-0x9F or 0xE0-0xEF starts a two-byte character; its second byte is never a
// separator of its own, even when it equals '\\', '[' or '"'.
inline bool IsLeadByte(uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEF);
}

inline bool IsLeadByte(char byte) { return IsLeadByte(static_cast<uint8_t>(byte)); }

}  // namespace sjis
