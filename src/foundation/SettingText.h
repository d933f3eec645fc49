// Reader and writer of the setting-file syntax: statements "key = value, value;" in file
// order, with duplicates kept as separate entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SettingEntry {
    std::string key;
    std::vector<std::string> values;
};

class CSettingText {
public:
    CSettingText() = default;
    virtual ~CSettingText() = default;

    // True when the whole file was read without a syntax error. The entries completed before an
    // error stay in the list, but consumers then ignore the file.
    bool Load(std::string_view path);
    // Parses text held in memory by the same rules.
    bool Parse(const uint8_t* begin, const uint8_t* end);
    // Writes the canonical form: an empty first line, then `Key = "a", "b";` per entry.
    bool Save(std::string_view path) const;
    std::string Format() const;

    void Add(std::string key, std::vector<std::string> values);
    void Clear() { m_entries.clear(); }
    const std::vector<SettingEntry>& GetEntries() const { return m_entries; }

private:
    std::vector<SettingEntry> m_entries;
};

// How every owner of a setting file takes one entry: the key matches byte for byte, the entry
// has exactly one value, the value converts and lies in the range. Only then is `value`
// changed and the result true; so a later valid duplicate wins.
namespace setting {

bool TakeInt(const SettingEntry& entry, std::string_view key, int32_t minimum, int32_t maximum,
             int32_t& value);
bool TakeFloat(const SettingEntry& entry, std::string_view key, float minimum, float maximum,
               float& value);
bool TakeString(const SettingEntry& entry, std::string_view key, std::string& value);

}  // namespace setting
