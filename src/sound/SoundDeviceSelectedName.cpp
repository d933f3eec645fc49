/*
 * Reads and writes the chosen device name as pairs of bytes, one pair per UTF-16 code unit, low
 * byte first.
 */
#include "sound/SoundDeviceSelectedName.h"

#include "foundation/FileSystem.h"

#include <cstdint>
#include <vector>

bool CSoundDeviceSelectedName::Load(std::string_view path)
{
    // Cleared first, so a missing file or a failed read leaves an empty name.
    m_name.clear();
    if (!filesystem::FileExists(path)) return true;
    std::vector<uint8_t> bytes;
    if (!filesystem::ReadWholeFile(path, bytes)) return false;
    size_t units = bytes.size() / 2;
    m_name.resize(units);
    for (size_t i = 0; i < units; ++i) {
        // Little-endian pairs: bytes 41 00 give 'A'. With 5 bytes, units is 2 and the fifth byte
        // is dropped.
        m_name[i] = static_cast<char16_t>(bytes[i * 2] | (bytes[i * 2 + 1] << 8));
    }
    return true;
}

bool CSoundDeviceSelectedName::Save(std::u16string_view name, std::string_view path) const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(name.size() * 2);
    for (char16_t unit : name) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return filesystem::WriteWholeFile(path, bytes);
}
