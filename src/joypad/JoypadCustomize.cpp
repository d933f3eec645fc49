/*
 * Keeps one joypad setting per product name, with the empty name as a default that newly seen
 * devices copy, and converts them to and from setting-text entries. Load and LoadFromMemory parse
 * into a CSettingText and hand it to Take, which applies the entries in the order the text holds
 * them. MakeText writes every setting back, and Save puts that text in the fixed file.
 */
#include "joypad/JoypadCustomize.h"

#include "foundation/FileSystem.h"
#include "foundation/SettingText.h"

#include <charconv>

namespace joypad {

namespace {

// A value written with "%d": optional sign and digits, whatever follows them ignored.
bool ReadNumber(const std::string& text, int32_t& number)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t')) ++begin;
    // from_chars takes no plus sign, so one is skipped here; text after the digits is ignored, so
    // "12x" reads as 12, while no digits or an overflowing value fail.
    if (begin != end && *begin == '+') ++begin;
    const std::from_chars_result result = std::from_chars(begin, end, number);
    return result.ec == std::errc() && result.ptr != begin;
}

bool ReadPair(const SettingEntry& entry, int32_t& first, int32_t& second)
{
    return entry.values.size() == 2 && ReadNumber(entry.values[0], first) &&
           ReadNumber(entry.values[1], second);
}

}  // namespace

CJoypadCustomize::CJoypadCustomize()
{
    // Created with the object, the default entry is what AddDevice copies and Find falls back on.
    m_settings.emplace("", CJoypadSetting());
}

bool CJoypadCustomize::Load()
{
    // A missing file is no error: the settings stay as they are.
    if (!filesystem::FileExists(kFileName)) return true;
    CSettingText text;
    if (!text.Load(kFileName)) return false;
    Take(text);
    return true;
}

bool CJoypadCustomize::LoadFromMemory(const uint8_t* data, size_t size)
{
    CSettingText text;
    if (!text.Parse(data, data + size)) return false;
    Take(text);
    return true;
}

void CJoypadCustomize::Take(const CSettingText& text)
{
    // Entries before the first ProductName line go to the default setting.
    std::string current;
    for (const SettingEntry& entry : text.GetEntries()) {
        int32_t index = 0;
        int32_t value = 0;
        if (entry.key == "ProductName" && entry.values.size() == 1) {
            current = entry.values[0];
            // A new device copies the default as it stands at this point of the text, so default
            // entries further down do not reach it.
            AddDevice(current);
        } else if (entry.key == "Use" && entry.values.size() == 1) {
            m_settings[current].isInUse = entry.values[0] == "1" ? 1 : 0;
        } else if (entry.key == "JoypadCustomize" && ReadPair(entry, index, value)) {
            if (index < 0 || index >= CJoypadSetting::kEntryCount || value < 0 ||
                value > CJoypadSetting::kMaximumInputFunction) {
                // An index or value out of range is skipped, keeping the earlier value.
                continue;
            }
            m_settings[current].inputFunctions[index] = value;
        } else if (entry.key == "JoypadStickCustomize" && ReadPair(entry, index, value)) {
            if (index < 0 || index >= CJoypadSetting::kAxisCount || value < 0 ||
                value > CJoypadSetting::kMaximumAxisFunction) {
                continue;
            }
            m_settings[current].axisFunctions[index] = value;
        } else if (entry.key == "JoypadDeadZoneCustomize" && ReadPair(entry, index, value)) {
            // Any level is kept; one without a dead zone of its own means 0.2.
            if (index < 0 || index >= CJoypadSetting::kAxisCount) continue;
            m_settings[current].deadZoneLevels[index] = value;
        }
    }
}

CSettingText CJoypadCustomize::MakeText() const
{
    CSettingText text;
    // Every slot of every setting is written, the default under the empty name, which Take reads
    // back into the default entry.
    for (const auto& [name, setting] : m_settings) {
        text.Add("ProductName", {name});
        text.Add("Use", {setting.isInUse != 0 ? "1" : "0"});
        for (int i = 0; i < CJoypadSetting::kEntryCount; ++i) {
            text.Add("JoypadCustomize",
                     {std::to_string(i), std::to_string(setting.inputFunctions[i])});
        }
        for (int i = 0; i < CJoypadSetting::kAxisCount; ++i) {
            text.Add("JoypadStickCustomize",
                     {std::to_string(i), std::to_string(setting.axisFunctions[i])});
        }
        for (int i = 0; i < CJoypadSetting::kAxisCount; ++i) {
            text.Add("JoypadDeadZoneCustomize",
                     {std::to_string(i), std::to_string(setting.deadZoneLevels[i])});
        }
    }
    return text;
}

std::string CJoypadCustomize::Format() const
{
    return MakeText().Format();
}

bool CJoypadCustomize::Save() const
{
    const std::string text = Format();
    return filesystem::WriteWholeFile(kFileName, text.data(), text.size());
}

void CJoypadCustomize::AddDevice(const std::string& productName)
{
    // A product already known keeps its setting, so a name that appears twice merges its entries.
    if (m_settings.count(productName) != 0) return;
    const auto found = m_settings.find("");
    m_settings.emplace(productName, found != m_settings.end() ? found->second : CJoypadSetting());
}

CJoypadSetting* CJoypadCustomize::Find(const std::string& productName)
{
    auto found = m_settings.find(productName);
    // An unknown product gets the default setting; null only when no default entry exists.
    if (found == m_settings.end()) found = m_settings.find("");
    return found != m_settings.end() ? &found->second : nullptr;
}

}  // namespace joypad
