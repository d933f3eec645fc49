/*
 * Tests CSettingText, which parses key = value lists ended by semicolons from a byte range, keeps
 * them as ordered entries, and formats and saves them back. It also tests the setting::Take
 * helpers, which copy an entry into a variable only when the key, the value count and the range
 * all match. A syntax table records whether each text loads and how many entries survive. The
 * later tests check value kinds, CP932 bytes, the saved layout, the load round trip and the
 * consumer rules.
 */
#include "foundation/SettingText.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passes the string's characters as uint8_t pointers, from the first byte to one past the last.
bool Parse(CSettingText& setting, const std::string& text)
{
    auto* begin = reinterpret_cast<const uint8_t*>(text.data());
    return setting.Parse(begin, begin + text.size());
}

struct SSyntaxCase {
    const char* text;
    bool loads;
    size_t entries;
};

TEST(SettingTextTest, SyntaxTable)
{
    // A parse error returns false but keeps the entries finished before it, so entries counts only
    // what came before the first error.
    const SSyntaxCase cases[] = {
        {"", true, 0},
        {"  // only a comment\n\r\n\t", true, 0},
        {"Key = 1, 2 ;", true, 1},
        {"Key = ;", false, 0},
        {"Key 1;", false, 0},
        {"A = 1; B = 2", false, 1},  // the entry before the error stays
        {"Sound = 1; // on\nVolume = \"0.5\";", true, 2},
        {"A = 1; A = 2;", true, 2},  // duplicates stay separate
        {"A = 1 2;", false, 0},
        {"A = \"open;", false, 0},
    };
    for (const SSyntaxCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a fresh CSettingText, so entries from one text never carry over to the
        // next.
        CSettingText setting;
        EXPECT_EQ(Parse(setting, c.text), c.loads);
        EXPECT_EQ(setting.GetEntries().size(), c.entries);
    }
}

TEST(SettingTextTest, ValuesKeepKindsAndShiftJisBytes)
{
    CSettingText setting;
    // 表 is 0x95 0x5C: its second byte must not end the identifier.
    ASSERT_TRUE(Parse(setting, "Name = \x95\x5C\x8E\xA6, \"1\", -2.5;"));
    ASSERT_EQ(setting.GetEntries().size(), 1u);
    const SettingEntry& entry = setting.GetEntries()[0];
    EXPECT_EQ(entry.key, "Name");
    EXPECT_EQ(entry.values, (std::vector<std::string>{"\x95\x5C\x8E\xA6", "1", "-2.5"}));
}

TEST(SettingTextTest, SavesCanonicalFormAndRoundTrips)
{
    test::CTempFolder folder;
    CSettingText setting;
    setting.Add("FullScreen", {"0"});
    setting.Add("Key", {"a", "b c"});
    setting.Add("\x83\x5C", {"\x83\x5C\\path"});
    std::string path = folder.Internal("Startup.setting.txt");
    ASSERT_TRUE(setting.Save(path));
    // Format writes a leading CRLF and then each entry as the key, " = ", the values quoted and
    // joined by ", ", a semicolon and a CRLF; the backslash inside the value is written unchanged.
    EXPECT_EQ(setting.Format(),
              "\r\nFullScreen = \"0\";\r\nKey = \"a\", \"b c\";\r\n\x83\x5C = \"\x83\x5C\\path\";\r\n");

    CSettingText loaded;
    // Loading the saved file restores the same keys and values in the same order.
    ASSERT_TRUE(loaded.Load(path));
    ASSERT_EQ(loaded.GetEntries().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.GetEntries()[i].key, setting.GetEntries()[i].key);
        EXPECT_EQ(loaded.GetEntries()[i].values, setting.GetEntries()[i].values);
    }
}

TEST(SettingTextTest, SaveIntoMissingFolderFailsAndLoadOfMissingFileFails)
{
    test::CTempFolder folder;
    CSettingText setting;
    setting.Add("A", {"1"});
    // Save does not create the missing folder.
    EXPECT_FALSE(setting.Save(folder.Internal("missing\\A.txt")));
    EXPECT_FALSE(setting.Load(folder.Internal("missing.txt")));
}

TEST(SettingTextTest, ConsumerTakesOnlyExactKeysCountsAndRanges)
{
    CSettingText setting;
    ASSERT_TRUE(Parse(setting,
                      "mode = 1; Mode = 5; Mode = 2, 3; Mode = x; Mode = 2; Mode = 9;"
                      "Scale = 1.5; Scale = nan; Name = \"a b\";"));
    int32_t mode = 0;
    float scale = 1.0f;
    std::string name;
    // Every entry is offered to all three helpers, the key decides which one acts, and each helper
    // writes only on a full match, so the last matching entry wins.
    for (const SettingEntry& entry : setting.GetEntries()) {
        setting::TakeInt(entry, "Mode", 0, 3, mode);
        // nan is refused, so the 1.5 from the earlier entry stays.
        setting::TakeFloat(entry, "Scale", 0.1f, 10.0f, scale);
        setting::TakeString(entry, "Name", name);
    }
    EXPECT_EQ(mode, 2);  // lower-case key, 5, two values, x and 9 are all ignored
    EXPECT_EQ(scale, 1.5f);
    EXPECT_EQ(name, "a b");
}

}  // namespace
