#include "foundation/NumberText.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

namespace {

TEST(TextConvertTest, ConvertsToCodePage932WithStarForMissingCharacters)
{
    // "ソ\" in UTF-8 and UTF-16LE; CP932 keeps the backslash as 0x5C.
    EXPECT_EQ(text::Utf8ToCp932("\xE3\x82\xBD\\"), "\x83\x5C\\");
    const uint8_t utf16[] = {0xBD, 0x30, 0x5C, 0x00};
    EXPECT_EQ(text::Utf16LeToCp932(utf16, sizeof utf16), "\x83\x5C\\");
    // "~" stays a tilde, not an overline.
    EXPECT_EQ(text::Utf8ToCp932("~"), "~");
    // An emoji (surrogate pair) and a Hangul syllable have no CP932 form.
    const uint8_t emoji[] = {'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 0x5C, 0xD5, 'b', 0};
    EXPECT_EQ(text::Utf16LeToCp932(emoji, sizeof emoji), "a**b");
    EXPECT_EQ(text::Utf8ToCp932("a\xF0\x9F\x98\x80" "b"), "a*b");
    // Malformed input: a lone continuation byte, a cut sequence, a lone surrogate, an odd byte.
    EXPECT_EQ(text::Utf8ToCp932("a\x80" "b\xE3\x82"), "a*b*");
    const uint8_t broken[] = {0x00, 0xD8, 'x', 0, 'y'};
    EXPECT_EQ(text::Utf16LeToCp932(broken, sizeof broken), "*x*");
}

TEST(TextConvertTest, ConvertsCodePage932ToUtf8)
{
    EXPECT_EQ(text::Cp932ToUtf8("\x83\x5C\x8E\xA6.txt"), "\xE3\x82\xBD\xE7\xA4\xBA.txt");
    EXPECT_EQ(text::Cp932ToUtf8("ok\x81"), "ok\xEF\xBF\xBD");  // cut character
    EXPECT_EQ(text::Cp932ToUtf8(""), "");
}

TEST(NumberTextTest, ConvertsLikeScanf)
{
    int32_t i = 0;
    uint32_t u = 0;
    float f = 0;
    EXPECT_TRUE(text::ParseInt(" -12abc", i));
    EXPECT_EQ(i, -12);
    EXPECT_FALSE(text::ParseInt("abc", i));
    EXPECT_FALSE(text::ParseInt("-", i));
    EXPECT_TRUE(text::ParseInt("99999999999", i));
    EXPECT_EQ(i, 2147483647);
    EXPECT_TRUE(text::ParseUnsigned("42", u));
    EXPECT_EQ(u, 42u);
    EXPECT_TRUE(text::ParseFloat("3.", f));
    EXPECT_EQ(f, 3.0f);
    EXPECT_TRUE(text::ParseFloat("-0.25x", f));
    EXPECT_EQ(f, -0.25f);
    EXPECT_FALSE(text::ParseFloat(".", f));
    EXPECT_FALSE(text::ParseFloat("", f));
}

}  // namespace
