/*
 * Checks how the start-up settings file is read and written without showing the dialog. Each
 * fixture test works in a temporary folder made current for its lifetime, so the relative setting
 * path resolves there. Loading fills the dialog's public fields and sets the global language
 * index, which the destructor resets to 0. LanguageFromLocale maps a locale name to a language
 * number.
 */
#include "app/StartupDlg.h"

#include "foundation/FileSystem.h"
#include "language/LanguageIndex.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class StartupSettingsTest : public ::testing::Test {
protected:
    // m_folder is declared before m_scope, so it exists when the scope is built from its path. The
    // scope is destroyed first, which leaves the temporary folder before that folder goes.
    StartupSettingsTest() : m_scope(m_folder.GetOsPath()) {}
    ~StartupSettingsTest() override { language::SetLanguageIndex(0); }

    void WriteSettings(const std::string& text) { m_folder.WriteFile("Setting/Startup.setting.txt", text); }

    test::CTempFolder m_folder;
    test::CCurrentFolderScope m_scope;
};

TEST_F(StartupSettingsTest, ReadsKeysInRangeAndSetsTheLanguage)
{
    // The out-of-range AAType values -1 and 3 leave the default 0, the lower-case runtype2 does
    // not replace 3, and a quoted value is read. Sound, which is absent, stays at 1.
    WriteSettings("RunType2 = 3; AAType = -1; AAType = 3; TexFilterType = 1; runtype2 = 1;"
                  "JoypadType = \"2\"; FullScreen = 1, 0; LanguageType2 = 2;");
    startup::CStartupDlg dialog;
    dialog.LoadStartupSettings();
    EXPECT_EQ(dialog.runType, 3);  // offered only by the file, and kept
    EXPECT_EQ(dialog.aaType, 0);
    EXPECT_EQ(dialog.texFilterType, 1);
    EXPECT_EQ(dialog.joypadType, 2);
    EXPECT_EQ(dialog.fullScreen, 0);  // two values: ignored
    EXPECT_EQ(dialog.sound, 1);
    EXPECT_EQ(dialog.languageType, 2);
    EXPECT_EQ(language::GetLanguageIndex(), 2);
}

TEST_F(StartupSettingsTest, BrokenFileKeepsDefaultsAndJapanese)
{
    // One missing semicolon rejects the whole file, so even the LanguageType2 that comes before it
    // is not applied.
    WriteSettings("LanguageType2 = 1; AAType = 2");  // no final semicolon
    startup::CStartupDlg dialog;
    dialog.LoadStartupSettings();
    EXPECT_EQ(dialog.aaType, 0);
    EXPECT_EQ(dialog.languageType, 0);
}

TEST_F(StartupSettingsTest, SavesTheEightKeysInOrder)
{
    startup::CStartupDlg dialog;
    dialog.runType = 2;
    dialog.aaType = 2;
    ASSERT_TRUE(dialog.SaveStartupSettings());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(filesystem::ReadWholeFile(startup::CStartupDlg::kSettingFile, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "\r\nRunType2 = \"2\";\r\nAAType = \"2\";\r\nTexFilterType = \"0\";\r\nSound = \"1\";\r\n"
              "LeapMotionType = \"0\";\r\nJoypadType = \"0\";\r\nFullScreen = \"0\";\r\n"
              "LanguageType2 = \"0\";\r\n");
    // Anti-aliasing type 2 gives 4 samples.
    EXPECT_EQ(dialog.GetMultisampleCount(), 4);
    startup::CStartupDlg reread;
    reread.LoadStartupSettings();
    EXPECT_EQ(reread.runType, 2);
    EXPECT_EQ(reread.aaType, 2);
}

TEST(StartupLanguageTest, LanguageFromLocale)
{
    EXPECT_EQ(startup::CStartupDlg::LanguageFromLocale("fr_FR.UTF-8"), 2);
    EXPECT_EQ(startup::CStartupDlg::LanguageFromLocale("ja_JP.UTF-8"), 0);
    EXPECT_EQ(startup::CStartupDlg::LanguageFromLocale("de_DE"), 1);
    EXPECT_EQ(startup::CStartupDlg::LanguageFromLocale(""), 1);
}

TEST_F(StartupSettingsTest, WithoutFileTheLanguageFollowsTheLocale)
{
    const char* previous = std::getenv("LC_ALL");
    std::string saved = previous ? previous : "";
    // LC_ALL is restored right after the load, so later tests see the previous locale. fr_CA gives
    // French just as fr_FR does.
    setenv("LC_ALL", "fr_CA.UTF-8", 1);
    startup::CStartupDlg dialog;
    dialog.LoadStartupSettings();
    if (previous) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
    EXPECT_EQ(dialog.languageType, 2);
    EXPECT_EQ(language::GetLanguageIndex(), 2);
}

}  // namespace
