// The joypad assignments: the template a new controller copies, the file's entries taken or
// skipped one by one, and the file written back in name order.
#include "joypad/JoypadCustomize.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using joypad::CJoypadCustomize;
using joypad::CJoypadSetting;

// Passes the string's bytes and length to LoadFromMemory, so the text needs no terminating zero;
// the result is whatever LoadFromMemory returns.
bool LoadText(CJoypadCustomize& customize, const std::string& text)
{
    return customize.LoadFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(JoypadCustomizeTest, NewControllersCopyTheTemplate)
{
    CJoypadCustomize customize;
    // A name that has no setting of its own gives the template, the same object that the empty
    // name finds.
    const CJoypadSetting* setting = customize.Find("Unknown Pad");
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting, customize.Find(""));
    // Entries 5 to 16 take these twelve defaults in order and every other entry is 0. For example,
    // entry 5 expects buttons[0] = 2, entry 12 expects buttons[7] = 15 and entry 16 expects
    // buttons[11] = 8.
    const int32_t buttons[] = {2, 1, 14, 4, 6, 5, 7, 15, 7, 15, 16, 8};
    for (int entry = 0; entry < CJoypadSetting::kEntryCount; ++entry) {
        const int32_t expected = entry >= 5 && entry <= 16 ? buttons[entry - 5] : 0;
        EXPECT_EQ(setting->inputFunctions[entry], expected) << entry;
    }
    EXPECT_EQ(setting->axisFunctions, (std::array<int32_t, 6>{1, 3, 7, 5, 4, 6}));
    EXPECT_EQ(setting->deadZoneLevels, (std::array<int32_t, 6>{2, 2, 0, 2, 2, 0}));
    EXPECT_EQ(setting->isInUse, 1);

    // Changing the template before AddDevice shows that a new pad copies the template's current
    // values, not built-in defaults. The inequality check below shows the pad gets its own object.
    customize.Find("")->inputFunctions[5] = 3;
    customize.AddDevice("Pad");
    EXPECT_NE(customize.Find("Pad"), customize.Find(""));
    EXPECT_EQ(customize.Find("Pad")->inputFunctions[5], 3);
}

TEST(JoypadCustomizeTest, FileEntriesAreTakenOrSkippedOneByOne)
{
    CJoypadCustomize customize;
    // The two lines before the first ProductName set the template's Use to 0 and its entry 6 to 3,
    // and "Pad A" then copies the template. Each later line is skipped, and the load still
    // succeeds, if its index or function is out of range, it holds one value, it is not a number,
    // or it uses an unknown key.
    ASSERT_TRUE(LoadText(customize,
                         // Before the first name: the template.
                         "Use = \"0\";\n"
                         "JoypadCustomize = \"6\", \"3\";\n"
                         "ProductName = \"Pad A\";\n"
                         "JoypadCustomize = \"40\", \"1\";\n"  // index out of range
                         "JoypadCustomize = \"5\", \"17\";\n"  // function out of range
                         "JoypadCustomize = \"7\", \"9\";\n"
                         "JoypadCustomize = \"8\";\n"         // one value
                         "JoypadCustomize = \"x\", \"1\";\n"  // not a number
                         "JoypadStickCustomize = \"1\", \"8\";\n"
                         "JoypadStickCustomize = \"2\", \"2\";\n"
                         "JoypadDeadZoneCustomize = \"0\", \"9\";\n"
                         "JoypadDeadZoneCustomize = \"6\", \"1\";\n"
                         "Unknown = \"1\";\n"
                         "Use = \"yes\";\n"));
    // The template took only the lines before the first name: Use 0 and entry 6 set to 3.
    const CJoypadSetting& blank = *customize.Find("");
    EXPECT_EQ(blank.isInUse, 0);
    EXPECT_EQ(blank.inputFunctions[6], 3);
    // Pad A copied the template as it was when its name came.
    const CJoypadSetting& pad = *customize.Find("Pad A");
    EXPECT_EQ(pad.inputFunctions[6], 3);
    // Entry 5 keeps its default of 2 because the "5", "17" line was refused; entry 7 took 9 from
    // the one good line.
    EXPECT_EQ(pad.inputFunctions[5], 2);
    EXPECT_EQ(pad.inputFunctions[7], 9);
    // Axis 1 keeps its default of 3 because the stick line with function 8 was refused, while axis
    // 2 took 2. Dead zone 0 took 9, and index 6 lies past the six dead-zone levels.
    EXPECT_EQ(pad.axisFunctions[1], 3);
    EXPECT_EQ(pad.axisFunctions[2], 2);
    EXPECT_EQ(pad.deadZoneLevels[0], 9);
    // Copied from the template's Use of 0; the later "yes" did not change it.
    EXPECT_EQ(pad.isInUse, 0);

    // A syntax error refuses the file.
    EXPECT_FALSE(LoadText(customize, "ProductName = \"B\""));
}

TEST(JoypadCustomizeTest, SavedInNameOrderAndReadBackTheSame)
{
    // Makes the temporary folder current while the test runs, so the file that Load looks for is
    // not there yet.
    test::CTempFolder folder;
    test::CCurrentFolderScope scope(folder.GetOsPath());
    // Writing a placeholder file creates the Setting folder before Save runs.
    folder.WriteFile("Setting/.keep", "");
    CJoypadCustomize customize;
    // A missing file is not an error: Load returns true and keeps the defaults.
    ASSERT_TRUE(customize.Load());  // no file: the defaults stay
    customize.AddDevice("Zeta");
    customize.AddDevice("Alpha");
    customize.Find("Alpha")->axisFunctions[3] = 0;
    customize.Find("Zeta")->isInUse = 0;
    ASSERT_TRUE(customize.Save());
    // The text lists the template's empty name first and then the pads by name, so Alpha, though
    // added after Zeta, comes before it.
    const std::string text = customize.Format();
    const size_t blank = text.find("ProductName = \"\"");
    const size_t alpha = text.find("ProductName = \"Alpha\"");
    const size_t zeta = text.find("ProductName = \"Zeta\"");
    EXPECT_LT(blank, alpha);
    EXPECT_LT(alpha, zeta);
    EXPECT_NE(text.find("JoypadCustomize = \"36\", \"0\";"), std::string::npos);

    // A second object that reads the saved file must end with settings equal to the first
    // object's, template included, so every changed field survives the round trip.
    CJoypadCustomize again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetSettings(), customize.GetSettings());
}

}  // namespace
