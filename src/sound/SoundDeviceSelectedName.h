// The playback device the user chose, kept in "Setting\SoundDevice.setting.txt" as the raw
// UTF-16LE code units of its display name (no byte-order mark, terminator or line end). A
// missing or empty file means the default device.
#pragma once

#include <string>
#include <string_view>

class CSoundDeviceSelectedName {
public:
    static constexpr const char* kPath = "Setting\\SoundDevice.setting.txt";

    // True also when the file is missing (the name is then empty); false only when it exists
    // but cannot be read. An odd last byte is ignored.
    bool Load(std::string_view path = kPath);
    // Writes the name in the same form; an empty name writes an empty file.
    bool Save(std::u16string_view name, std::string_view path = kPath) const;

    const std::u16string& GetName() const { return m_name; }

private:
    std::u16string m_name;
};
