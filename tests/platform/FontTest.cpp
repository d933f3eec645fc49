/*
 * Checks platform::CFont against font families installed on the test machine. It covers opening a
 * family by name and pixel height, measuring a UTF-8 line's width, and drawing the line as 8-bit
 * coverage into a caller's buffer with a row pitch. A refused Open keeps the family and size of
 * the last good Open and sets the error text. Fallback families are accepted only after an Open,
 * supply characters the open family lacks, and are dropped by the next Open. Bad UTF-8, or a
 * character no family covers, makes both measuring and drawing fail without writing any coverage.
 */
#include "platform/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Needs both IPAGothic and Liberation Sans installed; the path is only checked to contain ".tt",
// which matches both .ttf and .ttc files.
TEST(FontTest, OpensTheInstalledFamiliesAndRefusesAnUnknownOne)
{
    platform::CFont font;
    ASSERT_TRUE(font.Open("IPAGothic", 16)) << font.GetErrorText();
    EXPECT_NE(font.GetFilePath().find(".tt"), std::string::npos) << font.GetFilePath();
    EXPECT_EQ(font.GetPixelHeight(), 16);
    // An ascent above half the pixel height and a line height of at least the pixel height are
    // loose bounds that any ordinary font meets, not exact metrics.
    EXPECT_GT(font.GetAscent(), 8);
    EXPECT_GE(font.GetLineHeight(), 16);
    // Kept to show that the second Open switched to a different file.
    const std::string japaneseFile = font.GetFilePath();

    ASSERT_TRUE(font.Open("Liberation Sans", 24)) << font.GetErrorText();
    EXPECT_NE(font.GetFilePath(), japaneseFile);

    // fontconfig would answer with a substitute; the font must say no and stay as it was.
    EXPECT_FALSE(font.Open("No Such Family Orrimo", 16));
    // After a refused family the family name and size are still those of the last successful Open,
    // as the next two checks show.
    EXPECT_FALSE(font.GetErrorText().empty());
    EXPECT_EQ(font.GetFamily(), "Liberation Sans");
    EXPECT_EQ(font.GetPixelHeight(), 24);
    // A pixel height of zero is refused the same way, and the size stays at 24.
    EXPECT_FALSE(font.Open("Liberation Sans", 0));
    EXPECT_EQ(font.GetPixelHeight(), 24);
}

TEST(FontTest, WidthGrowsWithTextAndWithSize)
{
    platform::CFont font;
    ASSERT_TRUE(font.Open("Liberation Sans", 16));
    // empty starts at -1 so the test can tell that MeasureLine really wrote 0 for the empty line.
    int empty = -1, shortWidth = 0, longWidth = 0;
    ASSERT_TRUE(font.MeasureLine("", &empty));
    ASSERT_TRUE(font.MeasureLine("Menu", &shortWidth));
    ASSERT_TRUE(font.MeasureLine("Menu Menu", &longWidth));
    EXPECT_EQ(empty, 0);
    EXPECT_GT(shortWidth, 0);
    // The second line is twice the first plus a space, so its width exceeds twice the short width
    // as long as the space has a positive advance.
    EXPECT_GT(longWidth, 2 * shortWidth);
    ASSERT_TRUE(font.Open("Liberation Sans", 32));
    int bigWidth = 0;
    ASSERT_TRUE(font.MeasureLine("Menu", &bigWidth));
    // Doubling the size from 16 to 32 should about double the width; the test asks only for more
    // than 1.5 times, which leaves slack for rounding at each size.
    EXPECT_GT(bigWidth, shortWidth + shortWidth / 2);
}

TEST(FontTest, MissingGlyphAndBadUtf8FailWithoutDrawing)
{
    platform::CFont font;
    ASSERT_TRUE(font.Open("Liberation Sans", 16));
    // A 64 by 32 buffer with pitch 64, zero-filled so that any write by a failing DrawLine shows
    // up in the check after the loop.
    std::vector<uint8_t> coverage(64 * 32, 0);
    int width = 0;
    const char* const badLines[] = {
        "Menu \xE3\x81\x82",  // あ: no kana in a Latin font
        "Menu \xFF",          // not UTF-8
        "Menu \xC3",          // cut short
        "\xC0\xAF",           // overlong
    };
    // Each bad line must fail both when measured and when drawn, and each failure must leave error
    // text.
    for (const char* line : badLines) {
        EXPECT_FALSE(font.MeasureLine(line, &width)) << line;
        EXPECT_FALSE(font.DrawLine(line, 0, 0, coverage.data(), 64, 32, 64)) << line;
        EXPECT_FALSE(font.GetErrorText().empty());
    }
    // Three bad lines begin with a good "Menu " prefix, so empty coverage means DrawLine finds the
    // bad part before it writes any pixel.
    for (uint8_t value : coverage) ASSERT_EQ(value, 0);
    // The text is from the last line, the overlong sequence, which must be reported as bad UTF-8
    // and not as a missing glyph.
    EXPECT_NE(font.GetErrorText().find("UTF-8"), std::string::npos);
}

TEST(FontTest, DrawsInsideTheMeasuredBoxAndClipsAtTheEdges)
{
    platform::CFont font;
    ASSERT_TRUE(font.Open("IPAGothic", 16));
    const std::string line = "\xE8\xA8\xAD\xE5\xAE\x9A OK";  // 設定 OK
    int width = 0;
    ASSERT_TRUE(font.MeasureLine(line, &width)) << font.GetErrorText();
    // The pitch is 8 bytes wider than the buffer, so each row ends in padding that DrawLine must
    // not touch; the scan below walks the full pitch to catch such writes.
    const int bufferWidth = 200, bufferHeight = 60, pitch = 208;
    std::vector<uint8_t> coverage(static_cast<size_t>(pitch) * bufferHeight, 0);
    // The origin (10, 20) is the top-left of the line box: the bounds below expect ink from x 10
    // and y 20 onward and ending before y 20 plus the line height.
    ASSERT_TRUE(font.DrawLine(line, 10, 20, coverage.data(), bufferWidth, bufferHeight, pitch));
    int minX = bufferWidth, maxX = -1, minY = bufferHeight, maxY = -1;
    for (int y = 0; y < bufferHeight; ++y) {
        for (int x = 0; x < pitch; ++x) {
            if (coverage[y * pitch + x] == 0) continue;
            ASSERT_LT(x, bufferWidth) << "drawn into the row padding";
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    ASSERT_GE(maxX, 0) << "nothing drawn";
    EXPECT_GE(minX, 10);
    // Ink must stay within the measured width from the origin, so measuring and drawing agree on
    // the advances.
    EXPECT_LE(maxX, 10 + width);
    EXPECT_GE(minY, 20);
    EXPECT_LT(maxY, 20 + font.GetLineHeight());
    // Ink spanning more than half the width rules out drawing only the first glyph or two.
    EXPECT_GT(maxX - minX, width / 2);

    // Partly outside on every side: no write outside the buffer (the sanitiser watches).
    std::vector<uint8_t> small(8 * 8, 0);
    // Clipped parts are skipped and the call still counts as a success; here the origin lies left
    // of and above the buffer.
    EXPECT_TRUE(font.DrawLine(line, -5, -6, small.data(), 8, 8, 8));
    // Here the origin is inside the 8 by 8 buffer and the line runs off the right and bottom
    // edges.
    EXPECT_TRUE(font.DrawLine(line, 4, 4, small.data(), 8, 8, 8));
}

// Characters the open family lacks come from the fallbacks, in the order they were added, with
// their own advances; a character none of them has still fails and names every family.
TEST(FontTest, FallbackFamiliesDrawWhatTheOpenFamilyLacks)
{
    platform::CFont font;
    // Without an open family a fallback is refused, even one that is installed.
    EXPECT_FALSE(font.AddFallback("IPAGothic"));
    ASSERT_TRUE(font.Open("Liberation Sans", 20));
    EXPECT_FALSE(font.AddFallback("No Such Family Orrimo"));
    // A refused fallback is not kept in the list.
    EXPECT_TRUE(font.GetFallbackFamilies().empty());
    ASSERT_TRUE(font.AddFallback("IPAGothic")) << font.GetErrorText();

    // A second font on IPAGothic alone gives the reference width of the two characters that the
    // fallback should supply.
    platform::CFont japanese;
    ASSERT_TRUE(japanese.Open("IPAGothic", 20));
    int latin = 0, kana = 0, mixed = 0;
    ASSERT_TRUE(font.MeasureLine("Menu", &latin));
    ASSERT_TRUE(japanese.MeasureLine("\xE3\x81\x82\xE3\x81\x84", &kana));  // あい
    ASSERT_TRUE(font.MeasureLine("Menu\xE3\x81\x82\xE3\x81\x84", &mixed)) << font.GetErrorText();
    // The mixed line should be the Latin part at Liberation Sans advances plus the rest at
    // IPAGothic advances, within one pixel for rounding.
    EXPECT_NEAR(mixed, latin + kana, 1);
    std::vector<uint8_t> coverage(120 * 30, 0);
    // A single character that only the fallback has must still put ink in more than 20 of the 120
    // by 30 cells.
    ASSERT_TRUE(font.DrawLine("\xE3\x81\x82", 0, 0, coverage.data(), 120, 30, 120));
    EXPECT_GT(std::count_if(coverage.begin(), coverage.end(), [](uint8_t c) { return c != 0; }),
              20);

    // A private-use code point that neither family covers fails the whole line.
    EXPECT_FALSE(font.MeasureLine("Menu \xEE\x80\x80", &mixed));  // U+E000: in neither
    // The message lists the open family, then each fallback in the order added, separated by
    // commas, and gives the code point as U+ and hex digits.
    EXPECT_NE(font.GetErrorText().find("Liberation Sans, IPAGothic has no glyph for U+E000"),
              std::string::npos)
        << font.GetErrorText();

    // Opening another family starts without fallbacks.
    ASSERT_TRUE(font.Open("Liberation Sans", 16));
    EXPECT_TRUE(font.GetFallbackFamilies().empty());
    // The character that came from the fallback before now fails again.
    EXPECT_FALSE(font.MeasureLine("\xE3\x81\x82", &mixed));
}

}  // namespace
