// The start-up settings chosen before the window opens (headset or window, anti-aliasing,
// texture filter, 3D sound, Leap Motion, joypad, full screen, language), kept in
// "Setting\Startup.setting.txt".
#pragma once

#include <cstdint>
#include <string>

namespace startup {

class CStartupDlg {
public:
    static constexpr const char* kSettingFile = "Setting\\Startup.setting.txt";

    // Reads the file into the members. Without a file the language follows the user's
    // interface language; a broken file keeps every default. Sets the process-wide language.
    void LoadStartupSettings();
    // Writes the eight keys in their fixed order, creating "Setting" if needed.
    bool SaveStartupSettings() const;

    // The multisample count handed on: the anti-aliasing level squared (0, 1 or 4).
    int32_t GetMultisampleCount() const { return aaType * aaType; }

    // The interface language of a locale name such as "fr_FR.UTF-8": French 2, Japanese 0,
    // anything else 1.
    static int32_t LanguageFromLocale(const std::string& locale);
    // The user's locale from LC_ALL, LC_MESSAGES or LANG.
    static std::string GetUserLocale();

    int32_t runType = 0;          // 0 Oculus Rift, 1 SteamVR, 2 window only, 3 holographic
    int32_t aaType = 0;           // 0-2
    int32_t texFilterType = 0;    // 0 bilinear, 1 anisotropic 16
    int32_t sound = 1;            // 3D sound
    int32_t leapMotionType = 0;   // 0 none, 1 desktop, 2 head-mounted
    int32_t joypadType = 0;       // 0 none, 1 used, 2 exclusive
    int32_t fullScreen = 0;
    int32_t languageType = 0;     // 0 Japanese, 1 English, 2 French
};

}  // namespace startup
