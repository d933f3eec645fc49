// The playback-device dialog driven with keys, alone and opened from the start-up dialog.
#include "app/SoundDeviceSelectDlg.h"
#include "app/StartupDlg.h"

#include "DialogSteps.h"
#include "ProgramFolder.h"

#include "foundation/TextConvert.h"
#include "language/LanguageIndex.h"
#include "platform/EventInjection.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using startup::CSoundDeviceSelectDlg;
using Step = std::function<void(CSoundDeviceSelectDlg&, uint32_t windowId)>;

// The file holds the name's UTF-16LE code units.
std::string Utf16Bytes(const std::u16string& name)
{
    // Writes each code unit low byte first, so u"A" (0x0041) becomes the bytes 0x41 0x00. No
    // byte-order mark is added, and every expected file content in these tests is built the same
    // way.
    std::string bytes;
    for (char16_t unit : name) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Each test gets its own program folder through m_folder. The destructor sets the language index
// back to 0 because one test switches it to English through a free function, and the change would
// otherwise carry into later tests.
class SoundDeviceSelectDlgTest : public ::testing::Test {
protected:
    ~SoundDeviceSelectDlgTest() override { language::SetLanguageIndex(0); }

    // Hands the per-frame steps to the dialog, then shows it and returns its result once it
    // closes. In the tests below that is 0 after OK or Return and -1 after Escape.
    int Show(CSoundDeviceSelectDlg& dialog, std::map<int, Step> steps)
    {
        test::SetDialogSteps(dialog, std::move(steps));
        return dialog.ShowSoundDeviceSelectDialog();
    }

    test::CProgramFolder m_folder;
    const std::u16string m_speakers = u"Speakers (USB)";
    const std::u16string m_headphones = u"ヘッドホン";
};

TEST_F(SoundDeviceSelectDlgTest, StoredNameIsSelectedAndOKWritesTheNewChoice)
{
    m_folder.WriteFile("Setting/SoundDevice.setting.txt", Utf16Bytes(m_speakers));
    // The list holds the default entry first and then the devices in the order given, so the
    // stored speakers sit at index 1 and the headphones at index 2.
    CSoundDeviceSelectDlg dialog({m_speakers, m_headphones});
    const int result = Show(
        dialog, {{1, [](CSoundDeviceSelectDlg& d, uint32_t windowId) {
                      platform::CComboBox* list = d.GetComboBox(CSoundDeviceSelectDlg::kIdDevice);
                      ASSERT_EQ(list->GetCount(), 3);
                      EXPECT_EQ(text::Cp932ToUtf8(list->GetString(0)), "デフォルト");
                      EXPECT_EQ(text::Cp932ToUtf8(list->GetString(2)), "ヘッドホン");
                      EXPECT_EQ(list->GetCurSel(), 1);
                      EXPECT_EQ(d.GetFocus(), CSoundDeviceSelectDlg::kIdOK);
                      // Shift+Tab from OK back to the list, Down to the headphones, Return presses
                      // OK.
                      platform::PushKey(windowId, "Left Shift", true);
                      platform::PushKeyPress(windowId, "Tab");
                      platform::PushKey(windowId, "Left Shift", false);
                      platform::PushKeyPress(windowId, "Down");
                      platform::PushKeyPress(windowId, "Return");
                  }}});
    EXPECT_EQ(result, 0);
    // The new choice is stored in the same UTF-16LE form it was read in.
    EXPECT_EQ(m_folder.ReadFile("Setting/SoundDevice.setting.txt"), Utf16Bytes(m_headphones));
}

TEST_F(SoundDeviceSelectDlgTest, UnknownNameShowsDefaultAndCancelWritesNothing)
{
    // Index 1 gives English texts, and as plain ASCII they are compared without conversion.
    language::SetLanguageIndex(1);
    m_folder.WriteFile("Setting/SoundDevice.setting.txt", Utf16Bytes(u"Gone"));
    CSoundDeviceSelectDlg dialog({m_speakers});
    const int result = Show(
        dialog, {{1, [](CSoundDeviceSelectDlg& d, uint32_t windowId) {
                      platform::CComboBox* list = d.GetComboBox(CSoundDeviceSelectDlg::kIdDevice);
                      EXPECT_EQ(list->GetCurSel(), 0);
                      EXPECT_EQ(list->GetString(0), "Default");
                      EXPECT_EQ(d.GetDlgItemText(CSoundDeviceSelectDlg::kIdCancel), "Cancel");
                      // A stored name that matches no device falls back to the default entry,
                      // whose selected name is empty.
                      EXPECT_TRUE(d.GetSelectedName().empty());
                      platform::PushKeyPress(windowId, "Escape");
                  }}});
    EXPECT_EQ(result, -1);
    EXPECT_EQ(m_folder.ReadFile("Setting/SoundDevice.setting.txt"), Utf16Bytes(u"Gone"));
}

TEST_F(SoundDeviceSelectDlgTest, DefaultWritesAnEmptyName)
{
    CSoundDeviceSelectDlg dialog({m_speakers});
    const int result = Show(dialog, {{1, [](CSoundDeviceSelectDlg&, uint32_t windowId) {
                                          platform::PushKeyPress(windowId, "Return");
                                      }}});
    EXPECT_EQ(result, 0);
    // Choosing the default still writes the file, empty, instead of leaving it absent.
    EXPECT_TRUE(m_folder.Exists("Setting/SoundDevice.setting.txt"));
    EXPECT_EQ(m_folder.ReadFile("Setting/SoundDevice.setting.txt"), "");
}

TEST_F(SoundDeviceSelectDlgTest, OpensFromTheStartupDialogAndHandsBackTheKeyboard)
{
    startup::CStartupDlg startupDialog;
    startupDialog.LoadStartupSettings();
    bool reachedAfterClose = false;
    startupDialog.frameHook = [&](int frame, uint32_t windowId) {
        if (frame == 1) {
            startupDialog.SetFocus(startup::CStartupDlg::kIdSoundDevice);
            // Space on the focused sound-device control opens the playback-device dialog. The quit
            // event queued after it is meant for that inner dialog.
            platform::PushKeyPress(windowId, "Space");
            // Closes the playback-device dialog as soon as it polls its events.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        } else if (frame == 3) {
            reachedAfterClose = true;
            // Back in the start-up dialog, focus is still on the control that opened the inner
            // dialog.
            EXPECT_EQ(startupDialog.GetFocus(), startup::CStartupDlg::kIdSoundDevice);
            platform::PushKeyPress(windowId, "Escape");
        } else if (frame == 300) {
            ADD_FAILURE() << "the start-up dialog did not close";
            platform::PushKeyPress(windowId, "Escape");
        }
    };
    EXPECT_EQ(startupDialog.ShowStartupDialog(), -1);
    EXPECT_TRUE(reachedAfterClose);
    // The inner dialog was closed by the quit event rather than by OK, so no setting file is
    // written.
    EXPECT_FALSE(m_folder.Exists("Setting/SoundDevice.setting.txt"));
}

}  // namespace
