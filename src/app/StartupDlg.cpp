/*
 * Runs the start-up dialog that edits eight integer settings kept in kSettingFile.
 * LoadStartupSettings must run first: it loads the translator and reads the file, or guesses the
 * language from the locale when the file is absent. OnInitDialog fills the combo boxes in the
 * current language and then selects the stored values. Selection changes are read back into the
 * fields, and changing the language retranslates every control. Start reads the controls, saves
 * and ends with 0; Exit or Cancel ends with -1.
 */
#include "app/StartupDlg.h"

#include "app/JoypadCustomizeDlg.h"
#include "app/SoundDeviceSelectDlg.h"
#include "sound/SoundDevice.h"

#include "foundation/FileSystem.h"
#include "foundation/SettingText.h"
#include "foundation/TextConvert.h"
#include "language/LanguageIndex.h"

#include <cstdlib>
#include <string>

namespace startup {

namespace {

using platform::EControlKind;

struct SControlText {
    int32_t id;
    const char* text;  // Japanese, translated when shown
};

// A null entry shortens the list; every loop over items skips nulls.
struct SComboItems {
    int32_t id;
    const char* items[3];  // unused entries are null
};

// shown in the start-up dialog
const SControlText kControlTexts[] = {
    {CStartupDlg::kIdRunTypeLabel, "起動方式 : "},
    {CStartupDlg::kIdAATypeLabel, "アンチエイリアシング : "},
    {CStartupDlg::kIdTexFilterLabel, "テクスチャフィルタ : "},
    {CStartupDlg::kIdSoundLabel, "３Ｄサウンド : "},
    {CStartupDlg::kIdLeapMotionLabel, "LeapMotion : "},
    {CStartupDlg::kIdJoypadLabel, "ジョイパッド : "},
    {CStartupDlg::kIdJoypadCustomize, "ジョイパッドのカスタマイズ"},
    {CStartupDlg::kIdSoundDevice, "再生サウンドデバイスの選択"},
    {CStartupDlg::kIdFullScreen, "起動時にフルスクリーン化する"},
    {CStartupDlg::kIdStart, "起動"},
    {CStartupDlg::kIdExit, "終了"},
    {CStartupDlg::kIdLanguageLabel, "言語(Language) : "},
};

// shown in the start-up dialog
const SComboItems kComboItems[] = {
    {CStartupDlg::kIdRunType, {"Oculus Rift", "Steam VR", "ウィンドウ"}},
    {CStartupDlg::kIdAAType, {"なし", "２Ｘ", "４Ｘ"}},
    {CStartupDlg::kIdTexFilter, {"バイリニア", "異方性 16", nullptr}},
    {CStartupDlg::kIdSound, {"使用しない", "使用する", nullptr}},
    {CStartupDlg::kIdLeapMotion,
     {"使用しない", "使用する（デスクトップモード）", "使用する (マウントモード)"}},
    {CStartupDlg::kIdJoypad, {"使用しない", "使用する", "使用する (排他モード)"}},
    {CStartupDlg::kIdLanguage, {"日本語 (Japanese)", "英語 (English)", "フランス語 (French)"}},
};

constexpr const char* kCaption = "Orrimo";
constexpr int kDialogWidth = 500;
constexpr int kDialogHeight = 400;
constexpr int kLabelX = 16;
constexpr int kComboX = 210;
constexpr int kComboWidth = 274;
constexpr int kRowHeight = 26;

std::vector<platform::SControlTemplate> StartupDialogTemplate()
{
    using Id = CStartupDlg;
    // Rows are 36 apart from y = 16; e.g. row(8) = 304, so the buttons at 348 with height 32 end
    // at 380, inside the 400-high dialog.
    auto row = [](int index) { return 16 + index * 36; };
    return {
        {EControlKind::Label, Id::kIdRunTypeLabel, kLabelX, row(0) + 4, 190, kRowHeight},
        {EControlKind::ComboBox, Id::kIdRunType, kComboX, row(0), kComboWidth, kRowHeight},
        {EControlKind::Label, Id::kIdAATypeLabel, kLabelX, row(1) + 4, 190, kRowHeight},
        {EControlKind::ComboBox, Id::kIdAAType, kComboX, row(1), kComboWidth, kRowHeight},
        {EControlKind::Label, Id::kIdTexFilterLabel, kLabelX, row(2) + 4, 190, kRowHeight},
        {EControlKind::ComboBox, Id::kIdTexFilter, kComboX, row(2), kComboWidth, kRowHeight},
        {EControlKind::Label, Id::kIdSoundLabel, kLabelX, row(3) + 4, 190, kRowHeight},
        {EControlKind::ComboBox, Id::kIdSound, kComboX, row(3), kComboWidth, kRowHeight},
        {EControlKind::Label, Id::kIdLeapMotionLabel, kLabelX, row(4) + 4, 190, kRowHeight},
        {EControlKind::ComboBox, Id::kIdLeapMotion, kComboX, row(4), kComboWidth, kRowHeight},
        {EControlKind::Label, Id::kIdJoypadLabel, kLabelX, row(5) + 4, 190, kRowHeight},
        {EControlKind::ComboBox, Id::kIdJoypad, kComboX, row(5), kComboWidth, kRowHeight},
        {EControlKind::Button, Id::kIdJoypadCustomize, kLabelX, row(6), 230, 28},
        {EControlKind::Button, Id::kIdSoundDevice, 254, row(6), 230, 28},
        {EControlKind::CheckBox, Id::kIdFullScreen, kLabelX, row(7), 300, kRowHeight},
        {EControlKind::DefaultButton, Id::kIdStart, 150, row(8) + 44, 96, 32},
        {EControlKind::Button, Id::kIdExit, 256, row(8) + 44, 96, 32},
        {EControlKind::Label, Id::kIdLanguageLabel, kLabelX, row(8) + 4, 190, kRowHeight},
        {EControlKind::ComboBox, Id::kIdLanguage, kComboX, row(8), kComboWidth, kRowHeight},
    };
}

}  // namespace

void CStartupDlg::LoadStartupSettings()
{
    if (!filesystem::FileExists(kSettingFile)) {
        m_translator.Load();
        // Without a settings file, every value except the language keeps its default.
        languageType = LanguageFromLocale(GetUserLocale());
        language::SetLanguageIndex(languageType);
        return;
    }
    m_translator.Load();
    CSettingText setting;
    if (setting.Load(kSettingFile)) {
        for (const SettingEntry& entry : setting.GetEntries()) {
            // Each entry is tried against all eight keys; the two numbers are the range given to
            // TakeInt for that key, and run type allows 3 although its list holds only three
            // entries.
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
    // Runs even when the file fails to load, so the language index always matches languageType.
    language::SetLanguageIndex(languageType);
}

bool CStartupDlg::SaveStartupSettings() const
{
    CSettingText setting;
    const std::pair<const char*, int32_t> values[] = {
        {"RunType2", runType},
        {"AAType", aaType},
        {"TexFilterType", texFilterType},
        {"Sound", sound},
        {"LeapMotionType", leapMotionType},
        {"JoypadType", joypadType},
        {"FullScreen", fullScreen},
        {"LanguageType2", languageType},
    };
    // The keys are the ones LoadStartupSettings reads, so a saved file loads back to the same
    // values.
    for (const auto& [key, value] : values) setting.Add(key, {std::to_string(value)});
    filesystem::CreateFolder("Setting");
    // The folder's creation result is ignored; only the save result is returned.
    return setting.Save(kSettingFile);
}

int CStartupDlg::ShowStartupDialog()
{
    return DoModal(kCaption, kDialogWidth, kDialogHeight, StartupDialogTemplate());
}

bool CStartupDlg::OnInitDialog()
{
    // The combo boxes must be filled before SelectCurrentValues, or its selections would land on
    // empty lists.
    ApplyLanguage();
    SelectCurrentValues();
    SetFocus(kIdStart);
    return true;
}

std::string CStartupDlg::Translate(const char* japaneseUtf8) const
{
    return m_translator.Translate(text::Utf8ToCp932(japaneseUtf8));
}

void CStartupDlg::ApplyLanguage()
{
    for (const SControlText& control : kControlTexts) {
        SetDlgItemText(control.id, Translate(control.text));
    }
    for (const SComboItems& combo : kComboItems) {
        platform::CComboBox* box = GetComboBox(combo.id);
        // The selection is kept across ResetContent, so retranslating does not lose the user's
        // choice.
        const int selection = box->GetCurSel();
        box->ResetContent();
        for (const char* item : combo.items) {
            if (item != nullptr) box->AddString(Translate(item));
        }
        box->SetCurSel(selection);
    }
}

void CStartupDlg::SelectCurrentValues()
{
    // A run type the dialog does not offer (the holographic display) selects nothing and is
    // kept unless the user picks another.
    GetComboBox(kIdRunType)->SetCurSel(runType);
    GetComboBox(kIdAAType)->SetCurSel(aaType);
    GetComboBox(kIdTexFilter)->SetCurSel(texFilterType);
    GetComboBox(kIdSound)->SetCurSel(sound);
    GetComboBox(kIdLeapMotion)->SetCurSel(leapMotionType);
    GetComboBox(kIdJoypad)->SetCurSel(joypadType);
    GetComboBox(kIdLanguage)->SetCurSel(languageType);
    GetCheckBox(kIdFullScreen)->SetCheck(fullScreen != 0);
}

void CStartupDlg::ReadComboBoxes()
{
    const std::pair<int32_t, int32_t*> values[] = {
        {kIdRunType, &runType},           {kIdAAType, &aaType},
        {kIdTexFilter, &texFilterType},   {kIdSound, &sound},
        {kIdLeapMotion, &leapMotionType}, {kIdJoypad, &joypadType},
        {kIdLanguage, &languageType},
    };
    for (const auto& [id, value] : values) {
        const int selection = GetComboBox(id)->GetCurSel();
        // A box with no selection (negative) leaves the field as it was, which keeps a run type
        // the list does not offer.
        if (selection >= 0) *value = selection;
    }
}

void CStartupDlg::OnSelChange(int32_t id)
{
    ReadComboBoxes();
    if (id != kIdLanguage) return;
    // All boxes are read first, so the new language index is already in languageType.
    language::SetLanguageIndex(languageType);
    ApplyLanguage();
}

void CStartupDlg::OnCommand(int32_t id)
{
    switch (id) {
        case kIdStart:
            ReadComboBoxes();
            // The check box is read only here, on Start; selection changes do not touch
            // fullScreen.
            fullScreen = GetCheckBox(kIdFullScreen)->GetCheck() ? 1 : 0;
            // The program starts with the chosen values even when they cannot be saved.
            SaveStartupSettings();
            EndDialog(0);
            break;
        case kIdExit:
        case kIdCancel:
            EndDialog(-1);
            break;
        case kIdJoypadCustomize: {
            CJoypadCustomizeDlg joypads;
            joypads.ShowJoypadCustomizeDialog();
            break;
        }
        case kIdSoundDevice: {
            // Both sub-dialogs are modal and their results are ignored; the sound device dialog
            // saves its own choice.
            CSoundDeviceSelectDlg devices(sound::CSoundDevice::EnumerateDeviceNames());
            devices.ShowSoundDeviceSelectDialog();
            break;
        }
        default:
            break;
    }
}

std::vector<std::string> CStartupDlg::GetGlyphTexts() const
{
    // Every label in every language, so that switching the language needs no new font.
    std::vector<std::string> texts;
    const int32_t current = language::GetLanguageIndex();
    for (int32_t index = 0; index < language::kLanguageCount; ++index) {
        // The global language index is switched for each language and restored afterwards; each
        // language adds 12 labels plus 19 combo items, 31 texts.
        language::SetLanguageIndex(index);
        for (const SControlText& control : kControlTexts) {
            texts.push_back(text::Cp932ToUtf8(Translate(control.text)));
        }
        for (const SComboItems& combo : kComboItems) {
            for (const char* item : combo.items) {
                if (item != nullptr) texts.push_back(text::Cp932ToUtf8(Translate(item)));
            }
        }
    }
    language::SetLanguageIndex(current);
    return texts;
}

int32_t CStartupDlg::LanguageFromLocale(const std::string& locale)
{
    // E.g. "fr_FR.UTF-8" gives "fr" and 2; "de_DE" or an empty locale gives 1.
    std::string primary = locale.substr(0, 2);
    if (primary == "fr") return 2;
    if (primary == "ja") return 0;
    return 1;
}

std::string CStartupDlg::GetUserLocale()
{
    // The first non-empty variable wins, in this order.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

}  // namespace startup
