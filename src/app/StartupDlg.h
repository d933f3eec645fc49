// The start-up settings chosen before the window opens (headset or window, anti-aliasing,
// texture filter, 3D sound, Leap Motion, joypad, full screen, language), kept in
// "Setting\Startup.setting.txt", and the dialog in which the user chooses them.
#pragma once

#include "app/Dialog.h"
#include "language/LanguageTranslator.h"

#include <cstdint>
#include <functional>
#include <string>

namespace startup {

class CStartupDlg : public platform::CDialog {
public:
    // Control ids of the dialog.
    enum : int32_t {
        kIdRunType = 1001,
        kIdAAType = 1002,
        kIdStart = 1003,
        kIdExit = 1004,
        kIdLeapMotion = 1006,
        kIdJoypad = 1008,
        kIdLanguage = 1010,
        kIdJoypadCustomize = 1012,
        kIdSoundDevice = 1013,
        kIdRunTypeLabel = 1015,
        kIdAATypeLabel = 1017,
        kIdJoypadLabel = 1019,
        kIdLanguageLabel = 1021,
        kIdTexFilter = 1026,
        kIdSound = 1028,
        kIdTexFilterLabel = 1029,
        kIdSoundLabel = 1035,
        kIdLeapMotionLabel = 1040,
        kIdFullScreen = 1052,
    };

    static constexpr const char* kSettingFile = "Setting\\Startup.setting.txt";

    // Reads the file into the members. Without a file the language follows the user's
    // interface language; a broken file keeps every default. Sets the process-wide language.
    void LoadStartupSettings();
    // Writes the eight keys in their fixed order, creating "Setting" if needed.
    bool SaveStartupSettings() const;
    // The modal start-up dialog: 0 when the user starts the program (the settings are then
    // saved), -1 for "exit", closing the dialog, or a dialog that cannot be opened.
    int ShowStartupDialog();

    // The multisample count handed on: the anti-aliasing level squared (0, 1 or 4).
    int32_t GetMultisampleCount() const { return aaType * aaType; }

    // The interface language of a locale name such as "fr_FR.UTF-8": French 2, Japanese 0,
    // anything else 1.
    static int32_t LanguageFromLocale(const std::string& locale);
    // The user's locale from LC_ALL, LC_MESSAGES or LANG.
    static std::string GetUserLocale();

    int32_t runType = 0;         // 0 Oculus Rift, 1 SteamVR, 2 window only, 3 holographic
    int32_t aaType = 0;          // 0-2
    int32_t texFilterType = 0;   // 0 bilinear, 1 anisotropic 16
    int32_t sound = 1;           // 3D sound
    int32_t leapMotionType = 0;  // 0 none, 1 desktop, 2 head-mounted
    int32_t joypadType = 0;      // 0 none, 1 used, 2 exclusive
    int32_t fullScreen = 0;
    int32_t languageType = 0;  // 0 Japanese, 1 English, 2 French

protected:
    bool OnInitDialog() override;
    void OnCommand(int32_t id) override;
    void OnSelChange(int32_t id) override;
    std::vector<std::string> GetGlyphTexts() const override;

private:
    std::string Translate(const char* japaneseUtf8) const;
    // Writes every label and list in the current language; the selections stay.
    void ApplyLanguage();
    void SelectCurrentValues();
    void ReadComboBoxes();

    CLanguageTranslator m_translator;
};

}  // namespace startup
