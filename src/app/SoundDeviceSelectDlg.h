// The dialog in which the user picks the playback device before the program starts. The choice
// is written to its own file at once when confirmed.
#pragma once

#include "app/Dialog.h"
#include "language/LanguageTranslator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace startup {

class CSoundDeviceSelectDlg : public platform::CDialog {
public:
    enum : int32_t {
        kIdOK = 1,
        kIdDevice = 1001,
    };

    // The playback devices by display name; the first list entry, "デフォルト", stands for the
    // system's default device.
    explicit CSoundDeviceSelectDlg(std::vector<std::u16string> deviceNames);

    // 0 when the choice was confirmed (and written), -1 for cancel or closing.
    int ShowSoundDeviceSelectDialog();

    // The name that is written for the current selection: empty for the default device.
    std::u16string GetSelectedName() const;

protected:
    bool OnInitDialog() override;
    void OnCommand(int32_t id) override;
    std::vector<std::string> GetGlyphTexts() const override;

private:
    std::string Translate(const char* japaneseUtf8) const;

    std::vector<std::u16string> m_deviceNames;
    CLanguageTranslator m_translator;
};

}  // namespace startup
