// The dialog in which the user assigns a function to each button and axis of each connected
// game pad, watching the pressed buttons and the axes move. The assignments are written to their
// file at once when confirmed.
#pragma once

#include "app/Dialog.h"
#include "joypad/JoypadCustomize.h"
#include "joypad/Joystick.h"
#include "language/LanguageTranslator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace startup {

class CJoypadCustomizeDlg : public platform::CDialog {
public:
    enum : int32_t {
        kIdOK = 1,
        kIdButtonList = 1005,
        kIdFunctionList = 1009,
        kIdDevice = 1052,
        kIdUse = 1055,
        // One row per axis: label, function, dead zone and position, axis i at base + i.
        kIdAxisLabel = 1100,
        kIdAxisFunction = 1110,
        kIdAxisDeadZone = 1120,
        kIdAxisPosition = 1130,
    };
    static constexpr int kButtonCount = 32;
    static constexpr int kPositionRange = 10000;
    static constexpr uint32_t kTimerMilliseconds = 10;

    // 0 when the assignments were confirmed (and written), -1 for cancel or closing.
    int ShowJoypadCustomizeDialog();

    const joypad::CJoypadCustomize& GetCustomize() const { return m_customize; }

protected:
    bool OnInitDialog() override;
    void OnCommand(int32_t id) override;
    void OnSelChange(int32_t id) override;
    void OnTimer() override;
    std::vector<std::string> GetGlyphTexts() const override;

private:
    std::string Translate(const char* japaneseUtf8) const;
    // The setting of the device chosen in the device box; none without devices.
    joypad::CJoypadSetting* GetSelectedSetting();
    void ShowDevice();
    void ShowButtonFunction();
    void EnableAssignment(bool isEnabled);

    inputdevice::CJoystick m_joystick;
    joypad::CJoypadCustomize m_customize;
    CLanguageTranslator m_translator;
};

}  // namespace startup
