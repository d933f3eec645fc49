// The setting file read beside a model: "<model>.setting.txt" for characters and fields,
// "<model>.player.txt" for the player body. Its entries are the keys the model load takes.
#pragma once

#include "foundation/SettingText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CCharacterSetting {
public:
    enum class EResult { NotFound, Loaded, Failed };

    CCharacterSetting() = default;
    virtual ~CCharacterSetting() = default;

    static std::string GetPath(std::string_view modelPath, bool isPlayer);

    // Reads the file beside the model. A file with a syntax error leaves no keys (Failed);
    // a missing file, or a folder of that name, leaves no keys either (NotFound).
    EResult Load(std::string_view modelPath, bool isPlayer);
    // The same rules over text in memory.
    EResult Parse(const uint8_t* begin, const uint8_t* end);

    const std::vector<SettingEntry>& GetKeys() const { return m_keys; }

private:
    std::vector<SettingEntry> m_keys;
};
