// The joypad assignments per controller product name, kept in "Setting\Joypad.setting.txt". The
// entry under the empty name is the template for controllers without an entry of their own.
#pragma once

#include "joypad/JoypadSetting.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class CSettingText;

namespace joypad {

class CJoypadCustomize {
public:
    static constexpr const char* kFileName = "Setting\\Joypad.setting.txt";

    CJoypadCustomize();
    virtual ~CJoypadCustomize() = default;

    // A missing file keeps the assignments; a file with a syntax error returns false. Entries
    // with a wrong key, count, number or range are skipped one by one.
    bool Load();
    bool LoadFromMemory(const uint8_t* data, size_t size);
    // Every entry in name order, the template first.
    bool Save() const;
    std::string Format() const;

    // A name without an entry gets a copy of the template.
    void AddDevice(const std::string& productName);
    // The name's entry, else the template, else none.
    CJoypadSetting* Find(const std::string& productName);
    const std::map<std::string, CJoypadSetting>& GetSettings() const { return m_settings; }

private:
    void Take(const CSettingText& text);
    CSettingText MakeText() const;

    std::map<std::string, CJoypadSetting> m_settings;
};

}  // namespace joypad
