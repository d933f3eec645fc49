#include "app/StartupDlg.h"

#include "foundation/FileSystem.h"
#include "foundation/SettingText.h"
#include "language/LanguageIndex.h"

#include <cstdlib>
#include <string>

namespace startup {

void CStartupDlg::LoadStartupSettings()
{
    if (!filesystem::FileExists(kSettingFile)) {
        languageType = LanguageFromLocale(GetUserLocale());
        language::SetLanguageIndex(languageType);
        return;
    }
    CSettingText setting;
    if (setting.Load(kSettingFile)) {
        for (const SettingEntry& entry : setting.GetEntries()) {
            setting::TakeInt(entry, "RunType2", 0, 3, runType);
            setting::TakeInt(entry, "AAType", 0, 2, aaType);
            setting::TakeInt(entry, "TexFilterType", 0, 1, texFilterType);
            setting::TakeInt(entry, "Sound", 0, 1, sound);
            setting::TakeInt(entry, "LeapMotionType", 0, 2, leapMotionType);
            setting::TakeInt(entry, "JoypadType", 0, 2, joypadType);
            setting::TakeInt(entry, "FullScreen", 0, 1, fullScreen);
            setting::TakeInt(entry, "LanguageType2", 0, 2, languageType);
        }
    }
    language::SetLanguageIndex(languageType);
}

bool CStartupDlg::SaveStartupSettings() const
{
    CSettingText setting;
    const std::pair<const char*, int32_t> values[] = {
        {"RunType2", runType},         {"AAType", aaType},
        {"TexFilterType", texFilterType}, {"Sound", sound},
        {"LeapMotionType", leapMotionType}, {"JoypadType", joypadType},
        {"FullScreen", fullScreen},    {"LanguageType2", languageType},
    };
    for (const auto& [key, value] : values) setting.Add(key, {std::to_string(value)});
    filesystem::CreateFolder("Setting");
    return setting.Save(kSettingFile);
}

int32_t CStartupDlg::LanguageFromLocale(const std::string& locale)
{
    std::string primary = locale.substr(0, 2);
    if (primary == "fr") return 2;
    if (primary == "ja") return 0;
    return 1;
}

std::string CStartupDlg::GetUserLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

}  // namespace startup
