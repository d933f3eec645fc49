// The start-up dialog driven with keys, as a user at the keyboard would.
#include "app/StartupDlg.h"

#include "DialogSteps.h"
#include "ProgramFolder.h"

#include "foundation/TextConvert.h"
#include "language/LanguageIndex.h"
#include "platform/EventInjection.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using startup::CStartupDlg;
using Step = std::function<void(CStartupDlg&, uint32_t windowId)>;

// Each test runs in its own program folder. The destructor resets the global language index
// because several tests change it through the dialog.
class StartupDialogTest : public ::testing::Test {
protected:
    ~StartupDialogTest() override { language::SetLanguageIndex(0); }

    // Shows the dialog; the step of a frame runs at that frame. A dialog still open 300
    // frames after the last step is closed and the test fails.
    int Show(std::map<int, Step> steps)
    {
        // The steps are moved into the dialog. ShowStartupDialog returns only when the dialog
        // closes: 0 for start, and -1 for Escape or exit in these tests.
        test::SetDialogSteps(m_dialog, std::move(steps));
        return m_dialog.ShowStartupDialog();
    }

    // ASSERT_TRUE here returns only from Press, not from the step or the test. The key name in the
    // message tells which push failed.
    static void Press(uint32_t windowId, std::vector<const char*> keys)
    {
        for (const char* key : keys) ASSERT_TRUE(platform::PushKeyPress(windowId, key)) << key;
    }

    // Dialog texts are CP932, and converting them lets the tests compare against UTF-8 literals.
    std::string Label(int32_t id) { return text::Cp932ToUtf8(m_dialog.GetDlgItemText(id)); }
    std::string Item(int32_t id, int index)
    {
        return text::Cp932ToUtf8(m_dialog.GetComboBox(id)->GetString(index));
    }

    test::CProgramFolder m_folder;
    CStartupDlg m_dialog;
};

TEST_F(StartupDialogTest, OpensInTheSavedLanguageWithTheSavedValuesAndStartFocused)
{
    // Unquoted values separated by spaces are read. LanguageType2 = 0 makes the labels Japanese.
    m_folder.WriteFile(
        "Setting/Startup.setting.txt",
        "RunType2 = 2; AAType = 1; JoypadType = 2; FullScreen = 1; LanguageType2 = 0;");
    m_dialog.LoadStartupSettings();
    const int result =
        Show({{1, [this](CStartupDlg& dialog, uint32_t windowId) {
                   EXPECT_EQ(Label(CStartupDlg::kIdRunTypeLabel), "起動方式 : ");
                   EXPECT_EQ(Label(CStartupDlg::kIdStart), "起動");
                   EXPECT_EQ(Item(CStartupDlg::kIdAAType, 1), "２Ｘ");
                   EXPECT_EQ(dialog.GetComboBox(CStartupDlg::kIdRunType)->GetCurSel(), 2);
                   EXPECT_EQ(dialog.GetComboBox(CStartupDlg::kIdAAType)->GetCurSel(), 1);
                   EXPECT_EQ(dialog.GetComboBox(CStartupDlg::kIdJoypad)->GetCurSel(), 2);
                   EXPECT_TRUE(dialog.GetCheckBox(CStartupDlg::kIdFullScreen)->GetCheck());
                   // Whatever was saved, focus starts on the start button.
                   EXPECT_EQ(dialog.GetFocus(), CStartupDlg::kIdStart);
                   Press(windowId, {"Escape"});
               }}});
    EXPECT_EQ(result, -1);
}

TEST_F(StartupDialogTest, ChangingTheLanguageRelabelsAtOnceAndStartSavesEveryKey)
{
    m_dialog.LoadStartupSettings();
    // Both the field and the global index are set to 0, so the dialog opens in Japanese. Otherwise
    // LoadStartupSettings would pick the language, which without a file follows the locale.
    m_dialog.languageType = 0;
    language::SetLanguageIndex(0);
    const int result = Show({
        // From "start": Tab to "exit", Tab to the language box, Down to English.
        {1,
         [](CStartupDlg&, uint32_t windowId) {
             // Keys pushed at one step are checked two frames later, at the next step.
             Press(windowId, {"Tab", "Tab", "Down"});
         }},
        {3,
         [this](CStartupDlg& dialog, uint32_t windowId) {
             EXPECT_EQ(dialog.GetFocus(), CStartupDlg::kIdLanguage);
             // Moving the language box's selection changes the global index and every label at
             // once, before any button is pressed.
             EXPECT_EQ(language::GetLanguageIndex(), 1);
             EXPECT_EQ(Label(CStartupDlg::kIdStart), "Start");
             EXPECT_EQ(Label(CStartupDlg::kIdRunTypeLabel), "Run mode : ");
             EXPECT_EQ(Item(CStartupDlg::kIdRunType, 2), "Window");
             EXPECT_EQ(Item(CStartupDlg::kIdLanguage, 1), "English");
             EXPECT_EQ(dialog.GetComboBox(CStartupDlg::kIdLanguage)->GetCurSel(), 1);
             // On to French, then around to the run type (Tab wraps) and to anti-aliasing.
             Press(windowId, {"Down", "Tab", "Down", "Down", "Tab", "Down", "Down", "Down"});
         }},
        {5,
         [this](CStartupDlg& dialog, uint32_t windowId) {
             // The previous step's keys left French (language 2), the run type at index 2 after
             // two Downs, and anti-aliasing expected at index 2 after three Downs.
             EXPECT_EQ(Label(CStartupDlg::kIdStart), "Demarrer");
             EXPECT_EQ(Item(CStartupDlg::kIdLanguage, 2), "Francais (French)");
             EXPECT_EQ(dialog.GetComboBox(CStartupDlg::kIdRunType)->GetCurSel(), 2);
             EXPECT_EQ(dialog.GetComboBox(CStartupDlg::kIdAAType)->GetCurSel(), 2);
             // Shift+Tab from anti-aliasing back to the run type, Up once: Steam VR.
             platform::PushKey(windowId, "Left Shift", true);
             Press(windowId, {"Tab"});
             platform::PushKey(windowId, "Left Shift", false);
             // Up from Window (index 2) lands on index 1, which is saved as RunType2 = "1".
             Press(windowId, {"Up"});
         }},
        {7,
         [](CStartupDlg& dialog, uint32_t windowId) {
             EXPECT_EQ(dialog.GetFocus(), CStartupDlg::kIdRunType);
             // Return on a combo box presses the default button.
             Press(windowId, {"Return"});
         }},
    });
    EXPECT_EQ(result, 0);
    // Only the values changed through the dialog differ from the defaults: run type 1,
    // anti-aliasing 2 and language 2. The file starts with an empty line, ends each line with CRLF
    // and quotes every value.
    EXPECT_EQ(
        m_folder.ReadFile("Setting/Startup.setting.txt"),
        "\r\nRunType2 = \"1\";\r\nAAType = \"2\";\r\nTexFilterType = \"0\";\r\nSound = \"1\";\r\n"
        "LeapMotionType = \"0\";\r\nJoypadType = \"0\";\r\nFullScreen = \"0\";\r\n"
        "LanguageType2 = \"2\";\r\n");
}

TEST_F(StartupDialogTest, SpaceTogglesFullScreenAndExitSavesNothing)
{
    m_dialog.LoadStartupSettings();
    int result = Show({{1,
                        [](CStartupDlg& dialog, uint32_t windowId) {
                            // SetFocus puts focus straight on the check box instead of tabbing to
                            // it.
                            dialog.SetFocus(CStartupDlg::kIdFullScreen);
                            Press(windowId, {"Space"});
                        }},
                       {3, [](CStartupDlg& dialog, uint32_t windowId) {
                            EXPECT_TRUE(dialog.GetCheckBox(CStartupDlg::kIdFullScreen)->GetCheck());
                            // "exit" is the button after "start".
                            Press(windowId, {"Tab", "Tab", "Space"});
                        }}});
    EXPECT_EQ(result, -1);
    // Leaving with exit saves nothing, not even the full-screen flag that was just toggled.
    EXPECT_FALSE(m_folder.Exists("Setting/Startup.setting.txt"));
}

TEST_F(StartupDialogTest, RunTypeTheDialogDoesNotOfferIsKept)
{
    m_folder.WriteFile("Setting/Startup.setting.txt", "RunType2 = 3;");
    m_dialog.LoadStartupSettings();
    const int result =
        Show({{1, [](CStartupDlg& dialog, uint32_t windowId) {
                   // Run type 3 has no entry in the box, so nothing is selected (-1). Return still
                   // starts the program, keeps 3 and saves it unchanged.
                   EXPECT_EQ(dialog.GetComboBox(CStartupDlg::kIdRunType)->GetCurSel(), -1);
                   Press(windowId, {"Return"});
               }}});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_dialog.runType, 3);
    EXPECT_NE(m_folder.ReadFile("Setting/Startup.setting.txt").find("RunType2 = \"3\";"),
              std::string::npos);
}

}  // namespace
