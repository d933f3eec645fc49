/*
 * Parses the setting syntax by pulling tokens from a CTokenFile attached to the bytes: a key, "=",
 * then values separated by "," up to ";". Each finished statement is appended as a SettingEntry;
 * Format writes them back with quoted values, and the setting helpers check one entry's key, value
 * count and range before writing the caller's variable.
 */
#include "foundation/SettingText.h"

#include "foundation/FileSystem.h"
#include "foundation/NumberText.h"
#include "foundation/TokenFile.h"

bool CSettingText::Load(std::string_view path)
{
    m_entries.clear();
    std::vector<uint8_t> bytes;
    if (!filesystem::ReadWholeFile(path, bytes)) return false;
    return Parse(bytes.data(), bytes.data() + bytes.size());
}

bool CSettingText::Parse(const uint8_t* begin, const uint8_t* end)
{
    m_entries.clear();
    CTokenFile tokens;
    tokens.AttachMemory(begin, end);
    std::string token;
    while (true) {
        SettingEntry entry;
        // Running out of tokens where a key would start is the normal end; a tokenizer error there
        // makes the parse fail.
        if (!tokens.ReadToken(entry.key)) return !tokens.HasError();
        if (!tokens.Expect("=")) return false;
        while (true) {
            // A value may be any single token; the token after it must be "," or ";", so "k = 1
            // 2;" fails.
            if (!tokens.ReadToken(token)) return false;
            entry.values.push_back(token);
            if (!tokens.ReadToken(token)) return false;
            if (token == ";") break;
            if (token != ",") return false;
        }
        m_entries.push_back(std::move(entry));
    }
}

std::string CSettingText::Format() const
{
    // The leading line break gives the empty first line of the canonical form.
    std::string text = "\r\n";
    for (const SettingEntry& entry : m_entries) {
        text += entry.key;
        text += " = ";
        for (size_t i = 0; i < entry.values.size(); ++i) {
            if (i > 0) text += ", ";
            text += '"';
            text += entry.values[i];
            text += '"';
        }
        text += ";\r\n";
    }
    return text;
}

bool CSettingText::Save(std::string_view path) const
{
    std::string text = Format();
    return filesystem::WriteWholeFile(path, text.data(), text.size());
}

void CSettingText::Add(std::string key, std::vector<std::string> values)
{
    m_entries.push_back(SettingEntry{std::move(key), std::move(values)});
}

namespace setting {

bool TakeInt(const SettingEntry& entry, std::string_view key, int32_t minimum, int32_t maximum,
             int32_t& value)
{
    int32_t parsed;
    if (entry.key != key || entry.values.size() != 1) return false;
    // A value that does not convert or lies outside minimum..maximum leaves value untouched; "300"
    // with a maximum of 255 fails.
    if (!text::ParseInt(entry.values[0], parsed) || parsed < minimum || parsed > maximum) {
        return false;
    }
    value = parsed;
    return true;
}

bool TakeFloat(const SettingEntry& entry, std::string_view key, float minimum, float maximum,
               float& value)
{
    float parsed;
    if (entry.key != key || entry.values.size() != 1) return false;
    // Written so that NaN fails the range test.
    if (!text::ParseFloat(entry.values[0], parsed) || !(parsed >= minimum && parsed <= maximum)) {
        return false;
    }
    value = parsed;
    return true;
}

bool TakeString(const SettingEntry& entry, std::string_view key, std::string& value)
{
    if (entry.key != key || entry.values.size() != 1) return false;
    value = entry.values[0];
    return true;
}

}  // namespace setting
