/*
 * Runs a modal dialog with a device list and two buttons. Entry 0 of the list is the system
 * default and device i sits at entry i + 1. OnInitDialog selects the device whose name matches the
 * stored one. On confirmation GetSelectedName maps the entry back to a name, empty for the
 * default, and that name is saved before the dialog closes.
 */
#include "app/SoundDeviceSelectDlg.h"

#include "foundation/FileSystem.h"
#include "foundation/TextConvert.h"
#include "sound/SoundDeviceSelectedName.h"

namespace startup {
namespace {

using platform::EControlKind;

// shown in the playback-device dialog
constexpr const char* kCaption = "再生サウンドデバイスの選択 - Orrimo";
// shown in the playback-device dialog
constexpr const char* kDefaultDevice = "デフォルト";
// shown in the playback-device dialog
constexpr const char* kCancel = "キャンセル";
// The OK label is set as given and never translated.
constexpr const char* kOK = "O   K";

std::string NameToCp932(const std::u16string& name)
{
    // The byte count is two per UTF-16 code unit.
    return text::Utf16LeToCp932(reinterpret_cast<const uint8_t*>(name.data()),
                                name.size() * sizeof(char16_t));
}

}  // namespace

CSoundDeviceSelectDlg::CSoundDeviceSelectDlg(std::vector<std::u16string> deviceNames)
    : m_deviceNames(std::move(deviceNames))
{
}

int CSoundDeviceSelectDlg::ShowSoundDeviceSelectDialog()
{
    // The translator is loaded before DoModal, because both the caption and OnInitDialog translate
    // through it.
    m_translator.Load();
    const std::vector<platform::SControlTemplate> controls = {
        {EControlKind::ComboBox, kIdDevice, 16, 20, 368, 26},
        {EControlKind::DefaultButton, kIdOK, 176, 72, 96, 32},
        {EControlKind::Button, kIdCancel, 288, 72, 96, 32},
    };
    return DoModal(Translate(kCaption), 400, 120, controls);
}

std::string CSoundDeviceSelectDlg::Translate(const char* japaneseUtf8) const
{
    return m_translator.Translate(text::Utf8ToCp932(japaneseUtf8));
}

bool CSoundDeviceSelectDlg::OnInitDialog()
{
    SetDlgItemText(kIdOK, kOK);
    SetDlgItemText(kIdCancel, Translate(kCancel));
    platform::CComboBox* list = GetComboBox(kIdDevice);
    list->AddString(Translate(kDefaultDevice));
    for (const std::u16string& name : m_deviceNames) list->AddString(NameToCp932(name));

    // The stored name selects its device when that device is still there; otherwise the
    // default device is shown.
    CSoundDeviceSelectedName stored;
    stored.Load();
    int selection = 0;
    // Entries are offset by one for the default; if names repeat, the last match wins, and an
    // empty stored name keeps entry 0.
    for (size_t i = 0; i < m_deviceNames.size(); ++i) {
        if (!stored.GetName().empty() && m_deviceNames[i] == stored.GetName()) {
            selection = static_cast<int>(i) + 1;
        }
    }
    list->SetCurSel(selection);
    SetFocus(kIdOK);
    return true;
}

std::u16string CSoundDeviceSelectDlg::GetSelectedName() const
{
    const platform::CComboBox* list = const_cast<CSoundDeviceSelectDlg*>(this)->GetComboBox(kIdDevice);
    const int selection = list != nullptr ? list->GetCurSel() : 0;
    // No combo box, entry 0, or an out-of-range entry all yield the empty name of the default
    // device.
    if (selection <= 0 || selection > static_cast<int>(m_deviceNames.size())) return {};
    return m_deviceNames[static_cast<size_t>(selection - 1)];
}

void CSoundDeviceSelectDlg::OnCommand(int32_t id)
{
    if (id == kIdOK) {
        // The program goes on with the default device if the choice cannot be written.
        filesystem::CreateFolder("Setting");
        // The save runs before EndDialog, so a confirmed choice is on disk when the dialog returns
        // 0.
        CSoundDeviceSelectedName().Save(GetSelectedName());
        EndDialog(0);
    } else if (id == kIdCancel) {
        EndDialog(-1);
    }
}

std::vector<std::string> CSoundDeviceSelectDlg::GetGlyphTexts() const
{
    std::vector<std::string> texts = {text::Cp932ToUtf8(Translate(kCaption)),
                                      text::Cp932ToUtf8(Translate(kDefaultDevice)),
                                      text::Cp932ToUtf8(Translate(kCancel))};
    // Device names go through the same conversion as the list entries, so the glyphs match what is
    // shown.
    for (const std::u16string& name : m_deviceNames) texts.push_back(text::Cp932ToUtf8(NameToCp932(name)));
    return texts;
}

}  // namespace startup
