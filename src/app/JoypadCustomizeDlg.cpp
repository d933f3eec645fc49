/*
 * Runs the game-pad customisation dialog. ShowJoypadCustomizeDialog lays out the controls and runs
 * the dialog modally. OnInitDialog loads the stored assignments and fills the controls. The
 * selection and command handlers write each edit straight into m_customize, into the setting of
 * the pad chosen in the device box. A timer polls the pads every kTimerMilliseconds to follow
 * pressed buttons and draw the axis positions. OK writes the assignments and Cancel does not; both
 * stop the timer first.
 */
#include "app/JoypadCustomizeDlg.h"

#include "foundation/FileSystem.h"
#include "foundation/TextConvert.h"

#include <cstdio>

namespace startup {
namespace {

using platform::EControlKind;

// These texts are UTF-8 and go through Translate before they are shown; kOK is the one label set
// untranslated.
constexpr const char* kCaption = "ジョイパッドのカスタマイズ - Orrimo";
constexpr const char* kUse = "使用";
constexpr const char* kButton = "ボタン";
constexpr const char* kCancel = "キャンセル";
constexpr const char* kOK = "O   K";
// By function number.
constexpr const char* kButtonFunctions[] = {
    "アサインなし",
    "決定",
    "キャンセル、メニューを開く",
    "操作方法の表示",
    "移動モード切り替え",
    "移動回転高速化",
    "移動回転低速化",
    "モーション再生停止",
    "Oculusセンター位置初期化",
    "上移動",
    "下移動",
    "物理エンジンon/off",
    "モーフィングon/off",
    "物理ベースレンダリングon/off",
    "液体の発射",
    "液体の全消去",
    "物理エンジンの初期化",
};
// A function-list index is the function number that gets stored, so the list needs exactly one
// entry for each number from 0 to kMaximumInputFunction.
static_assert(std::size(kButtonFunctions) == joypad::CJoypadSetting::kMaximumInputFunction + 1);
constexpr const char* kAxisFunctions[] = {
    "なし",
    "X軸移動",
    "Y軸移動",
    "Z軸移動",
    "X軸回転",
    "Y軸回転",
    "上移動（トリガー）",
    "下移動（トリガー）",
};
static_assert(std::size(kAxisFunctions) == joypad::CJoypadSetting::kMaximumAxisFunction + 1);
// The index of each entry is the stored dead-zone level.
constexpr const char* kDeadZones[] = {"なし", "小", "中", "大", "特大"};
constexpr const char* kAxisNames[] = {"X軸", "Y軸", "Z軸", "X軸回転", "Y軸回転", "Z軸回転"};
static_assert(std::size(kAxisNames) == joypad::CJoypadSetting::kAxisCount);
// A stored level without a dead zone of its own shows as "大" (0.2), the dead zone it means.
constexpr int kOtherDeadZone = 3;

// List entry i stands for entry kFirstButtonEntry + i, both in inputFunctions and in the
// joystick's button states.
constexpr int kFirstButtonEntry = inputdevice::CJoystickDevice::kFirstButtonEntry;

}  // namespace

int CJoypadCustomizeDlg::ShowJoypadCustomizeDialog()
{
    // Translations are loaded before anything else, because the caption below and every label in
    // OnInitDialog go through Translate.
    m_translator.Load();
    std::vector<platform::SControlTemplate> controls = {
        {EControlKind::ComboBox, kIdDevice, 16, 16, 400, 26},
        {EControlKind::CheckBox, kIdUse, 432, 18, 150, 26},
        {EControlKind::ListBox, kIdButtonList, 16, 56, 160, 240},
        {EControlKind::ListBox, kIdFunctionList, 192, 56, 392, 240},
    };
    for (int axis = 0; axis < joypad::CJoypadSetting::kAxisCount; ++axis) {
        // Rows are 34 apart starting at 312, so the sixth axis sits at 482 and its 26-high row
        // ends at 508, above the OK and Cancel buttons at 524.
        const int y = 312 + axis * 34;
        controls.push_back({EControlKind::Label, kIdAxisLabel + axis, 16, y + 4, 100, 26});
        controls.push_back({EControlKind::ComboBox, kIdAxisFunction + axis, 120, y, 200, 26});
        controls.push_back({EControlKind::ComboBox, kIdAxisDeadZone + axis, 332, y, 100, 26});
        controls.push_back(
            {EControlKind::ProgressBar, kIdAxisPosition + axis, 444, y + 4, 140, 18});
    }
    controls.push_back({EControlKind::DefaultButton, kIdOK, 376, 524, 96, 32});
    controls.push_back({EControlKind::Button, kIdCancel, 488, 524, 96, 32});
    return DoModal(Translate(kCaption), 600, 572, controls);
}

std::string CJoypadCustomizeDlg::Translate(const char* japaneseUtf8) const
{
    // The UTF-8 text is converted to CP932 before the lookup, so the translator works on CP932
    // text; GetGlyphTexts converts the results back.
    return m_translator.Translate(text::Utf8ToCp932(japaneseUtf8));
}

bool CJoypadCustomizeDlg::OnInitDialog()
{
    // The dialog shows the pads' buttons whether or not its window has the focus.
    // Without pads (or without the joystick subsystem) the lists stay empty.
    m_joystick.Create(true);
    // The object is reset before loading, and reset again if Load fails, so a failed load leaves
    // default assignments rather than whatever state Load left.
    m_customize = joypad::CJoypadCustomize();
    if (!m_customize.Load()) m_customize = joypad::CJoypadCustomize();
    SetDlgItemText(kIdOK, kOK);
    SetDlgItemText(kIdCancel, Translate(kCancel));
    SetDlgItemText(kIdUse, Translate(kUse));
    platform::CComboBox* devices = GetComboBox(kIdDevice);
    for (int i = 0; i < m_joystick.GetDeviceCount(); ++i) {
        const std::string& name = m_joystick.GetDevice(i)->GetProductName();
        // Each pad edits its own entry, never the template the others copy.
        m_customize.AddDevice(name);
        // The device box keeps the joystick's device order, which OnTimer relies on when it uses
        // the selected index as the device number.
        devices->AddString(name);
    }
    const std::string button = Translate(kButton);
    for (int i = 1; i <= kButtonCount; ++i) {
        char number[8];
        // Buttons are numbered from 1 with two digits, so list entry 0 reads as the translated
        // label followed by "01" and entry 31 by "32".
        std::snprintf(number, sizeof number, "%02d", i);
        GetListBox(kIdButtonList)->AddString(button + number);
    }
    for (const char* function : kButtonFunctions) {
        GetListBox(kIdFunctionList)->AddString(Translate(function));
    }
    for (int axis = 0; axis < joypad::CJoypadSetting::kAxisCount; ++axis) {
        SetDlgItemText(kIdAxisLabel + axis, Translate(kAxisNames[axis]));
        for (const char* function : kAxisFunctions) {
            GetComboBox(kIdAxisFunction + axis)->AddString(Translate(function));
        }
        for (const char* zone : kDeadZones) {
            GetComboBox(kIdAxisDeadZone + axis)->AddString(Translate(zone));
        }
        // OnTimer maps the axis value from -1…1 onto this 0…kPositionRange range.
        SetProgressRange(kIdAxisPosition + axis, kPositionRange);
    }
    // With no pads nothing is selected, and ShowDevice then disables the Use box and every
    // assignment control.
    devices->SetCurSel(devices->GetCount() > 0 ? 0 : -1);
    ShowDevice();
    SetFocus(kIdOK);
    // The timer starts only after every control is filled, since OnTimer reads the selections.
    SetTimer(kTimerMilliseconds);
    return true;
}

joypad::CJoypadSetting* CJoypadCustomizeDlg::GetSelectedSetting()
{
    const platform::CComboBox* devices = GetComboBox(kIdDevice);
    const int selection = devices->GetCurSel();
    if (selection < 0) return nullptr;
    // The setting is found by product name, the text shown in the box; this returns null when
    // nothing is selected and passes on whatever Find returns otherwise.
    return m_customize.Find(devices->GetString(selection));
}

void CJoypadCustomizeDlg::ShowDevice()
{
    const joypad::CJoypadSetting* setting = GetSelectedSetting();
    EnableWindow(kIdUse, setting != nullptr);
    if (setting == nullptr) {
        EnableAssignment(false);
        return;
    }
    GetCheckBox(kIdUse)->SetCheck(setting->isInUse != 0);
    // Each device switch starts at the first button, and ShowButtonFunction selects that button's
    // function.
    GetListBox(kIdButtonList)->SetCurSel(0);
    ShowButtonFunction();
    for (int axis = 0; axis < joypad::CJoypadSetting::kAxisCount; ++axis) {
        GetComboBox(kIdAxisFunction + axis)->SetCurSel(setting->axisFunctions[axis]);
        const int32_t level = setting->deadZoneLevels[axis];
        const int shown =
            level >= 0 && level < static_cast<int>(std::size(kDeadZones)) ? level : kOtherDeadZone;
        GetComboBox(kIdAxisDeadZone + axis)->SetCurSel(shown);
    }
    // Only the assignment controls follow the Use flag; the Use box itself stays enabled for a
    // pad.
    EnableAssignment(setting->isInUse != 0);
}

void CJoypadCustomizeDlg::ShowButtonFunction()
{
    const joypad::CJoypadSetting* setting = GetSelectedSetting();
    const int button = GetListBox(kIdButtonList)->GetCurSel();
    if (setting == nullptr || button < 0) return;
    GetListBox(kIdFunctionList)->SetCurSel(setting->inputFunctions[kFirstButtonEntry + button]);
}

void CJoypadCustomizeDlg::EnableAssignment(bool isEnabled)
{
    EnableWindow(kIdButtonList, isEnabled);
    EnableWindow(kIdFunctionList, isEnabled);
    for (int axis = 0; axis < joypad::CJoypadSetting::kAxisCount; ++axis) {
        EnableWindow(kIdAxisFunction + axis, isEnabled);
        EnableWindow(kIdAxisDeadZone + axis, isEnabled);
        EnableWindow(kIdAxisPosition + axis, isEnabled);
    }
}

void CJoypadCustomizeDlg::OnSelChange(int32_t id)
{
    // The device box is handled before the null check so that losing the selection still refreshes
    // the controls.
    joypad::CJoypadSetting* setting = GetSelectedSetting();
    if (id == kIdDevice) {
        ShowDevice();
        return;
    }
    if (setting == nullptr) return;
    if (id == kIdButtonList) {
        ShowButtonFunction();
    } else if (id == kIdFunctionList) {
        const int button = GetListBox(kIdButtonList)->GetCurSel();
        const int function = GetListBox(kIdFunctionList)->GetCurSel();
        // Both lists need a selection, and the function list's index is stored directly as the
        // function number.
        if (button >= 0 && function >= 0)
            setting->inputFunctions[kFirstButtonEntry + button] = function;
    } else if (id >= kIdAxisFunction && id < kIdAxisFunction + joypad::CJoypadSetting::kAxisCount) {
        setting->axisFunctions[id - kIdAxisFunction] = GetComboBox(id)->GetCurSel();
    } else if (id >= kIdAxisDeadZone && id < kIdAxisDeadZone + joypad::CJoypadSetting::kAxisCount) {
        // The axis is the control id minus its base; for example, id 1123 writes
        // deadZoneLevels[3].
        setting->deadZoneLevels[id - kIdAxisDeadZone] = GetComboBox(id)->GetCurSel();
    }
}

void CJoypadCustomizeDlg::OnCommand(int32_t id)
{
    switch (id) {
        case kIdUse:
            if (joypad::CJoypadSetting* setting = GetSelectedSetting()) {
                // The check state goes into the setting at once, and the assignment controls are
                // enabled or disabled to match it.
                setting->isInUse = GetCheckBox(kIdUse)->GetCheck() ? 1 : 0;
                EnableAssignment(setting->isInUse != 0);
            }
            break;
        case kIdOK:
            // The timer is stopped before ending so that OnTimer no longer polls while the dialog
            // closes.
            KillTimer();
            // The program goes on with the assignments it had if they cannot be written.
            filesystem::CreateFolder("Setting");
            m_customize.Save();
            EndDialog(0);
            break;
        case kIdCancel:
            KillTimer();
            // No file is written here, but m_customize, and so GetCustomize, still holds the edits
            // made in the dialog.
            EndDialog(-1);
            break;
        default:
            break;
    }
}

void CJoypadCustomizeDlg::OnTimer()
{
    // The states are refreshed first so that the checks below read this poll's buttons and axes.
    m_joystick.Update();
    const int device = GetComboBox(kIdDevice)->GetCurSel();
    if (device < 0) return;
    // A pressed button shows its assignment.
    for (int button = 0; button < kButtonCount; ++button) {
        if (!m_joystick.IsButtonDown(device, kFirstButtonEntry + button)) continue;
        // Only the lowest pressed button counts, and the lists are touched only when it changes,
        // so the selections are not reset on every poll.
        if (GetListBox(kIdButtonList)->GetCurSel() != button) {
            GetListBox(kIdButtonList)->SetCurSel(button);
            ShowButtonFunction();
        }
        break;
    }
    for (int axis = 0; axis < joypad::CJoypadSetting::kAxisCount; ++axis) {
        const float value = m_joystick.GetAxis(device, axis);
        // This maps -1…1 onto 0…10000: -1 gives 0, a centred axis at 0 gives 5000 and 1 gives
        // 10000.
        SetProgressPosition(kIdAxisPosition + axis, static_cast<int>((value + 1.0f) * 5000.0f));
    }
}

std::vector<std::string> CJoypadCustomizeDlg::GetGlyphTexts() const
{
    // Each label is translated and then converted back to UTF-8, so the texts match what the
    // dialog shows.
    std::vector<std::string> texts;
    auto add = [&](const char* japanese) {
        texts.push_back(text::Cp932ToUtf8(Translate(japanese)));
    };
    for (const char* text : {kCaption, kUse, kButton, kCancel}) add(text);
    for (const char* text : kButtonFunctions) add(text);
    for (const char* text : kAxisFunctions) add(text);
    for (const char* text : kDeadZones) add(text);
    for (const char* text : kAxisNames) add(text);
    return texts;
}

}  // namespace startup
