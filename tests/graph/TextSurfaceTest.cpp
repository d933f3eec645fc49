/*
 * Tests CTextSurface, which draws CP932 text into a 32-bit image where each pixel is exactly
 * kPanelPixel or kTextPixel. Create picks a face from the language and checks the sizes. SetText
 * draws lines from an offset, stepping by a line height, and MeasureText reports the box the text
 * needs. Most tests compare against platform::CFont drawing the same text as UTF-8 into a coverage
 * buffer: a pixel must be text exactly where that coverage is non-zero. Create must come first,
 * and the tests expect a failed call to keep the image and font that were already there.
 */
#include "graph/TextSurface.h"

#include "foundation/TextConvert.h"
#include "platform/Font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Language ids as Create takes them; the tests show 3 and -1 being refused.
constexpr int32_t kJapanese = 0;
constexpr int32_t kEnglish = 1;
constexpr int32_t kFrench = 2;

// The first text pixel sets all four bounds, because the minimums start huge and the maximums at
// -1; an image with no text keeps maxX at -1.
struct SBox {
    int textPixels = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// Every pixel must be the panel or the text, byte for byte; returns where the text is.
SBox CheckPixels(const CSurface& surface)
{
    SBox box;
    for (int y = 0; y < surface.GetHeight(); ++y) {
        for (int x = 0; x < surface.GetWidth(); ++x) {
            const uint8_t* pixel = surface.GetPixelAddress(x, y);
            if (std::memcmp(pixel, CTextSurface::kTextPixel, 4) == 0) {
                ++box.textPixels;
                box.minX = std::min(box.minX, x);
                box.minY = std::min(box.minY, y);
                box.maxX = std::max(box.maxX, x);
                box.maxY = std::max(box.maxY, y);
            } else {
                // A pixel matching neither constant fails here, so a partly blended edge value
                // would be caught.
                EXPECT_EQ(std::memcmp(pixel, CTextSurface::kPanelPixel, 4), 0)
                    << "pixel " << x << "," << y << " is neither panel nor text";
            }
        }
    }
    return box;
}

std::vector<uint8_t> Pixels(const CSurface& surface)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < surface.GetHeight(); ++y) {
        const uint8_t* row = surface.GetPixelAddress(0, y);
        // Only width × 4 bytes are copied per row, skipping the pitch padding, so images compare
        // by their visible pixels alone.
        bytes.insert(bytes.end(), row, row + surface.GetWidth() * 4);
    }
    return bytes;
}

std::string Cp932(const char* utf8)
{
    // Test strings are written in UTF-8 and converted, because SetText and MeasureText take CP932
    // bytes.
    return text::Utf8ToCp932(utf8);
}

// The first character of code page 932's user-defined area (U+E000): no installed face has it.
const std::string kUserDefined = "\xF0\x40";

TEST(TextSurfaceTest, FontFollowsTheLanguage)
{
    struct SCase {
        int32_t language;
        const char* faceName;
        const char* family;
    };
    // Each language requests a face name and is served by an installed family; the surface must
    // report the file that CFont opens for that family at the same size.
    const SCase cases[] = {{kJapanese, "ＭＳ ゴシック", "IPAGothic"},
                           {kEnglish, "Arial", "Liberation Sans"},
                           {kFrench, "Arial", "Liberation Sans"}};
    for (const SCase& c : cases) {
        CTextSurface surface;
        ASSERT_TRUE(surface.Create(64, 32, 20, c.language)) << surface.GetErrorText();
        EXPECT_EQ(surface.GetFaceName(), c.faceName);
        EXPECT_EQ(surface.GetFontFamily(), c.family);
        EXPECT_EQ(surface.GetCharacterHeight(), 20);
        platform::CFont expected;
        ASSERT_TRUE(expected.Open(c.family, 20));
        EXPECT_EQ(surface.GetFontFile(), expected.GetFilePath());
    }
    // A character no installed face has (code page 932's user-defined area) is a missing glyph,
    // not a box.
    CTextSurface english;
    ASSERT_TRUE(english.Create(64, 32, 16, kEnglish));
    EXPECT_FALSE(english.SetText(0, 0, 16, kUserDefined));
    EXPECT_NE(english.GetErrorText().find("glyph"), std::string::npos);
}

// Kana and kanji under the Latin face come from the Japanese one, on the same baseline, and are
// exactly the glyphs the Japanese face draws there.
TEST(TextSurfaceTest, JapaneseTextUnderALatinFaceFallsBackToTheJapaneseFace)
{
    for (int32_t language : {kEnglish, kFrench}) {
        CTextSurface surface;
        ASSERT_TRUE(surface.Create(200, 40, 20, language));
        // The Latin face gets a single fallback, the Japanese family.
        ASSERT_EQ(surface.GetFallbackFamilies(), std::vector<std::string>{"IPAGothic"});
        ASSERT_TRUE(surface.SetText(4, 6, 20, Cp932("設定を保存しました")))
            << surface.GetErrorText();
        const SBox box = CheckPixels(*surface.GetSurface());
        EXPECT_GT(box.textPixels, 200);

        platform::CFont latin, japanese;
        ASSERT_TRUE(latin.Open("Liberation Sans", 20));
        ASSERT_TRUE(japanese.Open("IPAGothic", 20));
        // The reference image is the Japanese face alone, drawn lower by the ascent difference so
        // its glyphs sit on the Latin baseline. If the ascents were, say, 18 and 17, it would draw
        // one pixel down.
        std::vector<uint8_t> coverage(200 * 40, 0);
        const int shift = latin.GetAscent() - japanese.GetAscent();  // the Latin baseline holds
        ASSERT_TRUE(
            japanese.DrawLine("設定を保存しました", 4, 6 + shift, coverage.data(), 200, 40, 200));
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 200; ++x) {
                const bool text = std::memcmp(surface.GetSurface()->GetPixelAddress(x, y),
                                              CTextSurface::kTextPixel, 4) == 0;
                ASSERT_EQ(text, coverage[y * 200 + x] != 0) << x << "," << y;
            }
        }
    }
    // Mixed lines keep Latin letters in the Latin face.
    CTextSurface mixed;
    ASSERT_TRUE(mixed.Create(300, 40, 20, kEnglish));
    int mixedWidth = 0, latinWidth = 0, height = 0;
    ASSERT_TRUE(mixed.MeasureText(20, "Model " + Cp932("初音ミク") + ".pmx", &mixedWidth, &height));
    ASSERT_TRUE(mixed.MeasureText(20, "Model .pmx", &latinWidth, &height));
    // The four fallback characters must add more than 3 × 20 = 60 pixels to the Latin-only width,
    // so they are measured, not dropped.
    EXPECT_GT(mixedWidth, latinWidth + 3 * 20);
}

TEST(TextSurfaceTest, BadInputFailsAndKeepsWhatWasThere)
{
    CTextSurface surface;
    // SetText before Create fails with a message instead of drawing.
    EXPECT_FALSE(surface.SetText(0, 0, 16, "A"));
    EXPECT_FALSE(surface.GetErrorText().empty());
    ASSERT_TRUE(surface.Create(40, 20, 16, kJapanese));
    ASSERT_TRUE(surface.SetText(2, 2, 16, "Ab"));
    const std::vector<uint8_t> before = Pixels(*surface.GetSurface());

    // Zero or negative width, height or character height, and language 3 or -1, all fail. The
    // Japanese surface keeps its face name and its height of 16.
    EXPECT_FALSE(surface.Create(0, 20, 16, kEnglish));
    EXPECT_FALSE(surface.Create(40, -1, 16, kEnglish));
    EXPECT_FALSE(surface.Create(40, 20, 0, kEnglish));
    EXPECT_FALSE(surface.Create(40, 20, 16, 3));
    EXPECT_FALSE(surface.Create(40, 20, 16, -1));
    EXPECT_EQ(surface.GetFaceName(), "ＭＳ ゴシック");
    EXPECT_EQ(surface.GetCharacterHeight(), 16);

    CTextSurface english;
    ASSERT_TRUE(english.Create(40, 20, 16, kEnglish));
    ASSERT_TRUE(english.SetText(2, 2, 16, "Ab"));
    const std::vector<uint8_t> englishBefore = Pixels(*english.GetSurface());
    // The text is valid up to a character that no face has, and it fails as a whole: neither the
    // first line nor the kana is drawn. The other surface's image is untouched too.
    EXPECT_FALSE(english.SetText(0, 0, 16, "Ab\n" + Cp932("あ") + kUserDefined));
    EXPECT_EQ(Pixels(*english.GetSurface()), englishBefore);
    EXPECT_EQ(Pixels(*surface.GetSurface()), before);
}

TEST(TextSurfaceTest, CreateGivesAClearedImageOfTheSize)
{
    CTextSurface surface;
    ASSERT_TRUE(surface.Create(37, 11, 16, kEnglish));
    const CSurface& image = *surface.GetSurface();
    EXPECT_EQ(image.GetWidth(), 37);
    EXPECT_EQ(image.GetHeight(), 11);
    EXPECT_EQ(image.GetBitsPerPixel(), 32);
    EXPECT_EQ(image.GetPitch(), 160);  // 37 × 4 rounded up to 16 bytes: 40 pixels
    // A new image is all zero bytes in its visible pixels, before any SetText.
    for (uint8_t byte : Pixels(image)) ASSERT_EQ(byte, 0);
}

TEST(TextSurfaceTest, EmptyTextLeavesTheWholeHalfTransparentPanel)
{
    CTextSurface surface;
    ASSERT_TRUE(surface.Create(50, 30, 16, kJapanese));
    ASSERT_TRUE(surface.SetText(0, 0, 16, Cp932("通知")));
    EXPECT_GT(CheckPixels(*surface.GetSurface()).textPixels, 0);
    // Empty text and text made only of line ends all erase the earlier text, leaving nothing but
    // panel pixels.
    for (const char* empty : {"", "\n", "\r\n\r\n", "\r"}) {
        ASSERT_TRUE(surface.SetText(0, 0, 16, empty));
        EXPECT_EQ(CheckPixels(*surface.GetSurface()).textPixels, 0) << "text: " << empty;
    }
    int width = -1, height = -1;
    // Empty text measures 0 × 0, with no line height counted for it.
    ASSERT_TRUE(surface.MeasureText(16, "", &width, &height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

TEST(TextSurfaceTest, CarriageReturnsDrawTheSameAsLineFeedsAlone)
{
    const std::string japanese = Cp932("設定を保存しました");
    struct SCase {
        std::string lf, crlf;
    };
    const SCase cases[] = {
        {"Line one\nLine two\n", "Line one\r\nLine two\r\n"},
        {"Line one\nLine two", "Line one\r\nLine two"},
        {japanese + "\n\n" + japanese, japanese + "\r\n\r\n" + japanese},
    };
    for (int32_t language : {kJapanese, kEnglish}) {
        for (const SCase& c : cases) {
            // The Latin surfaces skip the Japanese case.
            if (language == kEnglish && c.lf.find(japanese) != std::string::npos) continue;
            CTextSurface lf, crlf;
            ASSERT_TRUE(lf.Create(200, 80, 16, language));
            ASSERT_TRUE(crlf.Create(200, 80, 16, language));
            ASSERT_TRUE(lf.SetText(3, 4, 20, c.lf));
            ASSERT_TRUE(crlf.SetText(3, 4, 20, c.crlf));
            EXPECT_GT(CheckPixels(*lf.GetSurface()).textPixels, 0);
            EXPECT_EQ(Pixels(*lf.GetSurface()), Pixels(*crlf.GetSurface())) << c.lf;
        }
    }
}

TEST(TextSurfaceTest, LinesStepByTheLineHeightAndAnEmptyLineKeepsItsPlace)
{
    CTextSurface surface;
    ASSERT_TRUE(surface.Create(100, 100, 16, kEnglish));
    ASSERT_TRUE(surface.SetText(0, 0, 30, "Hx"));
    const SBox one = CheckPixels(*surface.GetSurface());
    ASSERT_TRUE(surface.SetText(0, 0, 30, "\n\nHx"));
    const SBox third = CheckPixels(*surface.GetSurface());
    EXPECT_EQ(third.textPixels, one.textPixels);
    // Two leading line feeds move the same glyphs down by exactly 2 × 30 = 60 pixels with no
    // sideways shift, so empty lines still take up their line height.
    EXPECT_EQ(third.minY, one.minY + 60);
    EXPECT_EQ(third.minX, one.minX);
    int width = 0, height = 0;
    ASSERT_TRUE(surface.MeasureText(30, "\n\nHx", &width, &height));
    // The measured height covers all three lines, more than the 60 pixels of the two empty ones,
    // and reaches the last row of the glyphs.
    EXPECT_GT(height, 60);
    EXPECT_LE(third.maxY, height - 1);
}

// The image is the font's coverage turned into two values: any touched pixel, however faint the
// anti-aliased edge, is text.
TEST(TextSurfaceTest, EveryPixelTheGlyphsTouchIsOpaqueBlackAndNoOther)
{
    struct SCase {
        int32_t language;
        const char* family;
        const char* utf8;
    };
    const SCase cases[] = {{kJapanese, "IPAGothic", "画面モード：ウィンドウ"},
                           {kEnglish, "Liberation Sans", "Screen mode: window"},
                           {kFrench, "Liberation Sans", "Mode d'ecran : fenetre"}};
    for (const SCase& c : cases) {
        const int width = 230, height = 40, size = 18, x = 5, y = 7;
        CTextSurface surface;
        ASSERT_TRUE(surface.Create(width, height, size, c.language));
        ASSERT_TRUE(surface.SetText(x, y, 20, Cp932(c.utf8))) << surface.GetErrorText();

        platform::CFont font;
        ASSERT_TRUE(font.Open(c.family, size));
        std::vector<uint8_t> coverage(width * height, 0);
        // CFont draws at the character height of 18. SetText's 20 is the line step, which does not
        // matter for a single line.
        ASSERT_TRUE(font.DrawLine(c.utf8, x, y, coverage.data(), width, height, width));
        int faint = 0;
        for (int py = 0; py < height; ++py) {
            for (int px = 0; px < width; ++px) {
                const uint8_t value = coverage[py * width + px];
                // Coverage from 1 to 127 counts as faint, so the test proves that anti-aliased
                // edges existed and still became kTextPixel.
                faint += value > 0 && value < 128 ? 1 : 0;
                const uint8_t* expected =
                    value == 0 ? CTextSurface::kPanelPixel : CTextSurface::kTextPixel;
                ASSERT_EQ(std::memcmp(surface.GetSurface()->GetPixelAddress(px, py), expected, 4),
                          0)
                    << c.utf8 << " at " << px << "," << py;
            }
        }
        EXPECT_GT(faint, 0) << "the font drew no anti-aliased edge to test";
        CheckPixels(*surface.GetSurface());
    }
}

TEST(TextSurfaceTest, WiderTextMeasuresAndDrawsWider)
{
    for (int32_t language : {kJapanese, kEnglish}) {
        CTextSurface surface;
        ASSERT_TRUE(surface.Create(400, 60, 16, language));
        int previousWidth = 0, previousRight = -1;
        // Each string adds words, and the third adds a longer second line, so both the measured
        // width and the rightmost text pixel must grow.
        for (const char* text : {"OK", "OK Cancel", "OK Cancel\nOK Cancel Apply"}) {
            int width = 0, height = 0;
            ASSERT_TRUE(surface.MeasureText(18, text, &width, &height));
            ASSERT_TRUE(surface.SetText(10, 0, 18, text));
            const SBox box = CheckPixels(*surface.GetSurface());
            EXPECT_GT(width, previousWidth) << text;
            EXPECT_GT(box.maxX, previousRight) << text;
            EXPECT_GE(box.minX, 10);
            // The drawn text must stay inside the measured box, starting from the offset x = 10.
            EXPECT_LT(box.maxX, 10 + width);
            EXPECT_LT(box.maxY, height);
            previousWidth = width;
            previousRight = box.maxX;
        }
    }
}

// Every line of the shipped language files draws with that language's font.
TEST(TextSurfaceTest, EveryLineOfTheLanguageFilesHasItsGlyphs)
{
    struct SCase {
        int32_t language;
        const char* file;
    };
    const SCase cases[] = {
        {kJapanese, "Japanese.txt"}, {kEnglish, "English.txt"}, {kFrench, "French.txt"}};
    for (const SCase& c : cases) {
        // The file is found from a compile-time macro that names the tests source folder.
        const std::string path =
            std::string(ORRIMO_TESTS_SOURCE_FOLDER) + "/../data/Language/" + c.file;
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file) << path;
        const std::string contents((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
        CTextSurface surface;
        ASSERT_TRUE(surface.Create(1024, 64, 16, c.language));
        // The language's own face alone, without the fallback, must have every glyph.
        platform::CFont font;
        // GetInstalledFamily turns the requested face name into the family that is actually
        // opened.
        ASSERT_TRUE(font.Open(CTextSurface::GetInstalledFamily(surface.GetFaceName()), 16));
        size_t start = 0;
        int lines = 0;
        while (start < contents.size()) {
            size_t end = contents.find('\n', start);
            if (end == std::string::npos) end = contents.size();
            std::string line = contents.substr(start, end - start);
            start = end + 1;
            // Lines are split on '\n' with any '\r' removed, then converted back to UTF-8 because
            // CFont measures UTF-8. A false result flags the line with the font's error text.
            std::erase(line, '\r');
            int width = 0;
            EXPECT_TRUE(font.MeasureLine(text::Cp932ToUtf8(line), &width))
                << c.file << " line " << lines + 1 << ": " << font.GetErrorText();
            ++lines;
        }
        // A file with 100 lines or fewer fails, so an empty or wrong file cannot pass with nothing
        // checked.
        EXPECT_GT(lines, 100) << c.file;
        // Only the first line is drawn, which checks that SetText renders the file's own bytes.
        ASSERT_TRUE(surface.SetText(0, 0, 16, contents.substr(0, contents.find('\n'))));
        EXPECT_GT(CheckPixels(*surface.GetSurface()).textPixels, 0);
    }
}

}  // namespace
