// The joypad customisation dialog with a pad made in SDL, driven with keys: the pad's pressed
// button is shown with its function, the axes move their bars, and confirmed assignments are
// written under the pad's own name.
#include "app/JoypadCustomizeDlg.h"
#include "app/StartupDlg.h"

#include "DialogSteps.h"
#include "ProgramFolder.h"
#include "VirtualPad.h"

#include "foundation/TextConvert.h"
#include "language/LanguageIndex.h"
#include "platform/EventInjection.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using startup::CJoypadCustomizeDlg;
using Step = std::function<void(CJoypadCustomizeDlg&, uint32_t windowId)>;

// Members are built in the order they are declared and destroyed in reverse. So the program folder
// is set up first, with the offscreen video driver and the temporary current folder, and it
// outlives the pad and the dialog.
class JoypadCustomizeDlgTest : public ::testing::Test {
protected:
    // Resets the language index to 0 so that a language change in one test does not affect the
    // next test.
    ~JoypadCustomizeDlgTest() override { language::SetLanguageIndex(0); }

    // Each step runs at the dialog frame given by its key. The return value is the dialog's own
    // result: 0 after Return and -1 after Escape in these tests.
    int Show(std::map<int, Step> steps)
    {
        test::SetDialogSteps(m_dialog, std::move(steps));
        return m_dialog.ShowJoypadCustomizeDialog();
    }

    test::CProgramFolder m_folder;
    test::CVirtualPad m_pad;
    CJoypadCustomizeDlg m_dialog;
};

TEST_F(JoypadCustomizeDlgTest, PressedButtonShowsItsFunctionAndOKWritesTheChange)
{
    // Unless the SDL virtual pad is attached, the device list cannot show "Test Pad" and none of
    // the checks below mean anything.
    ASSERT_TRUE(m_pad.IsAttached());
    using D = CJoypadCustomizeDlg;
    const int result = Show({
        {1,
         [&](D& d, uint32_t) {
             platform::CComboBox* devices = d.GetComboBox(D::kIdDevice);
             ASSERT_EQ(devices->GetCount(), 1);
             EXPECT_EQ(devices->GetString(0), "Test Pad");
             EXPECT_TRUE(d.GetCheckBox(D::kIdUse)->GetCheck());
             ASSERT_EQ(d.GetListBox(D::kIdButtonList)->GetCount(), 32);
             EXPECT_EQ(text::Cp932ToUtf8(d.GetListBox(D::kIdButtonList)->GetString(0)), "ボタン01");
             EXPECT_EQ(d.GetListBox(D::kIdFunctionList)->GetCount(), 17);
             EXPECT_EQ(d.GetListBox(D::kIdFunctionList)->GetCurSel(), 2);  // menu
             EXPECT_EQ(d.GetComboBox(D::kIdAxisFunction + 1)->GetCurSel(), 3);
             EXPECT_EQ(d.GetComboBox(D::kIdAxisDeadZone + 2)->GetCurSel(), 0);
             // The button and axis changes are made at frame 1 and checked at frame 6, which gives
             // the dialog's polling a few frames to show them.
             m_pad.SetButton(3, true);
             m_pad.SetAxis(0, 49152);
         }},
        {6,
         [&](D& d, uint32_t windowId) {
             EXPECT_EQ(d.GetListBox(D::kIdButtonList)->GetCurSel(), 2);
             EXPECT_EQ(d.GetListBox(D::kIdFunctionList)->GetCurSel(), 14);  // fire fluid
             // Axis 0 was moved while axis 1 was left alone, and the untouched axis 1 shows 5000.
             EXPECT_EQ(d.GetProgressPosition(D::kIdAxisPosition + 0), 7500);
             EXPECT_EQ(d.GetProgressPosition(D::kIdAxisPosition + 1), 5000);
             m_pad.SetButton(3, false);
             // Button 3 gets the next function; the X axis the next dead zone.
             d.SetFocus(D::kIdFunctionList);
             // Down in the function list moves the selection from 14 to 15. That value is read
             // back from the saved file as inputFunctions[7].
             platform::PushKeyPress(windowId, "Down");
         }},
        {8,
         [&](D& d, uint32_t windowId) {
             d.SetFocus(D::kIdAxisDeadZone + 0);
             // Down in the X axis dead-zone box moves level 2 to 3. The saved pad gets 3, while
             // the template keeps 2.
             platform::PushKeyPress(windowId, "Down");
         }},
        {10, [&](D&, uint32_t windowId) { platform::PushKeyPress(windowId, "Return"); }},
    });
    EXPECT_EQ(result, 0);
    joypad::CJoypadCustomize saved;
    // Load reads from the temporary current folder, so it sees only what this dialog wrote.
    ASSERT_TRUE(saved.Load());
    ASSERT_EQ(saved.GetSettings().count("Test Pad"), 1u);
    const joypad::CJoypadSetting& pad = saved.GetSettings().at("Test Pad");
    EXPECT_EQ(pad.inputFunctions[7], 15);
    EXPECT_EQ(pad.deadZoneLevels[0], 3);
    // The template the other pads copy is unchanged.
    EXPECT_EQ(saved.GetSettings().at("").inputFunctions[7], 14);
    EXPECT_EQ(saved.GetSettings().at("").deadZoneLevels[0], 2);
}

// Unticking "use" disables the assignment; cancel writes nothing.
TEST_F(JoypadCustomizeDlgTest, UnusedPadDisablesItsAssignmentAndCancelWritesNothing)
{
    ASSERT_TRUE(m_pad.IsAttached());
    using D = CJoypadCustomizeDlg;
    const int result = Show({
        {1,
         [&](D& d, uint32_t windowId) {
             d.SetFocus(D::kIdUse);
             platform::PushKeyPress(windowId, "Space");
         }},
        {3,
         [&](D& d, uint32_t windowId) {
             EXPECT_FALSE(d.GetCheckBox(D::kIdUse)->GetCheck());
             // Unticking changes the pad's setting in the customisation object straight away,
             // before the dialog is confirmed.
             EXPECT_EQ(d.GetCustomize().GetSettings().at("Test Pad").isInUse, 0);
             // The button list can no longer take the focus.
             d.SetFocus(D::kIdButtonList);
             EXPECT_NE(d.GetFocus(), D::kIdButtonList);
             platform::PushKeyPress(windowId, "Escape");
         }},
    });
    // Escape cancels the dialog, so nothing is written even though the use flag was changed.
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(m_folder.Exists("Setting/Joypad.setting.txt"));
}

TEST_F(JoypadCustomizeDlgTest, OpensFromTheStartupDialog)
{
    startup::CStartupDlg startupDialog;
    startupDialog.LoadStartupSettings();
    bool reachedAfterClose = false;
    // This sets the hook by hand instead of using SetDialogSteps. The joypad dialog runs its own
    // loop between frames 1 and 3, and frame 300 acts as the same safety net.
    startupDialog.frameHook = [&](int frame, uint32_t windowId) {
        if (frame == 1) {
            startupDialog.SetFocus(startup::CStartupDlg::kIdJoypadCustomize);
            EXPECT_EQ(startupDialog.GetFocus(), startup::CStartupDlg::kIdJoypadCustomize);
            // Space presses the focused button, which opens the joypad dialog. The start-up dialog
            // reaches frame 3 only after that dialog has closed.
            platform::PushKeyPress(windowId, "Space");
            // Closes the joypad dialog as soon as it polls its events.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        } else if (frame == 3) {
            // Reaching frame 3 shows the start-up dialog went on after the joypad dialog closed.
            // Escape then makes it return -1.
            reachedAfterClose = true;
            platform::PushKeyPress(windowId, "Escape");
        } else if (frame == 300) {
            ADD_FAILURE() << "the start-up dialog did not close";
            platform::PushKeyPress(windowId, "Escape");
        }
    };
    EXPECT_EQ(startupDialog.ShowStartupDialog(), -1);
    EXPECT_TRUE(reachedAfterClose);
    // The joypad dialog was closed by the quit event, so no joypad settings file was written.
    EXPECT_FALSE(m_folder.Exists("Setting/Joypad.setting.txt"));
}

}  // namespace
