/*
 * Checks CForbidChecker, which decides from usage-terms text whether a model may be used at all
 * and whether adult use is allowed. Cases are written in UTF-8 and passed through Sjis, since the
 * checks work on code page 932 text. Text is split into lines before the phrases are sought;
 * SplitFileLines first picks an encoding from a byte order mark, and CheckFolder applies the
 * checks to .txt files in a model's folder and below.
 */
#include "mmd/ForbidChecker.h"

#include "PMXFixture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

using mmd::CForbidChecker;
using test::Sjis;

struct STermsCase {
    std::string text;  // UTF-8 here, code page 932 when checked
    bool useAllowed;
    bool adultUseAllowed;
};

TEST(ForbidCheckerTest, ChecksJoinedLinesForEveryPhrase)
{
    // A phrase broken by one line end still matches, but a blank line between its parts stops it;
    // full-width ＭＭＤ is refused where ASCII MMD passes, and lower-case mmd passes.
    const STermsCase cases[] = {
        {"自由にお使いください", true, true},
        {"NoOrrimo", false, true},
        {"MMDのみ使用可能です", false, true},
        {"このモデルはMMD\nのみ使用可能", false, true},  // broken over a line end
        {"MMD\n\nのみ使用可能", true, true},             // only directly joined lines count
        {"MMD以外での使用は許可しておりません", false, true},
        {"ＭＭＤ限定", false, true},
        {"MMD限定", true, true},
        {"MMDの動画および静止画用です", false, true},
        {"MMD以外の禁止", false, true},
        {"MMD以外禁止データ変換", true, true},
        {"禁止MMD以外", true, true},  // the first "禁止" comes before "MMD"
        {"禁止MMD以外禁止", true, true},
        {"MikuMikuDance以外での使用は禁止", false, true},
        {"MMDでの使用は許可しておりません", false, true},
        {"MikuMikuDanceのみ使用を許可します", false, true},
        {"MMD制作物でのみ許可されます", false, true},
        {"mmdのみ使用可能", true, true},
        {"R-18作品には使用はしない", true, false},
        {"Ｒ－１８禁止", true, false},
        {"Ｒー１８\n禁止", true, false},
        {"R18禁止", true, true},
        {"エロ禁止", true, false},
        {"R-18など公序良俗に反する利用", true, false},
        {"Ｒ－１８で公序良俗に反する利用", true, true},
        {"R-18\r\n禁止\r\n", true, false},
    };
    for (const STermsCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The second argument selects the adult-use check; phrases that only restrict adult works
        // pass the general check.
        EXPECT_EQ(CForbidChecker::CheckText(Sjis(c.text), false), c.useAllowed);
        EXPECT_EQ(CForbidChecker::CheckText(Sjis(c.text), true), c.adultUseAllowed);
    }
}

TEST(ForbidCheckerTest, SplitsLinesAtLineFeedsAndDropsCarriageReturns)
{
    // Carriage returns vanish, and two line feeds in a row keep an empty line between them.
    EXPECT_EQ(CForbidChecker::SplitLines("a\r\nb\n\nc"),
              (std::vector<std::string>{"a", "b", "", "c"}));
    // A final line feed adds no empty line, nor does a lone carriage return after it.
    EXPECT_EQ(CForbidChecker::SplitLines("a\n"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(CForbidChecker::SplitLines("a\n\r"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(CForbidChecker::SplitLines("").empty());
}

TEST(ForbidCheckerTest, ReadsFilesByTheirByteOrderMarks)
{
    // Without a byte order mark the bytes are taken as code page 932 as they stand.
    std::string sjis = Sjis("MMD\nのみ使用可能");
    std::string utf8 =
        "\xEF\xBB\xBF"
        "MMD\n\xE3\x81\xAE\xE3\x81\xBF\xE4\xBD\xBF\xE7\x94\xA8\xE5\x8F\xAF\xE8\x83\xBD";
    // "MMDのみ" in UTF-16, then a zero character that ends the text, then "使用可能".
    std::string little(
        "\xFF\xFE"
        "M\0M\0D\0\x6E\x30\x7F\x30\0\0\x7F\x4F\x28\x75\xEF\x53\xFD\x80",
        20);
    // The explicit length 20 keeps the embedded zero bytes; the big-endian text has no zero
    // character, so all of it is read.
    std::string big(
        "\xFE\xFF"
        "\0M\0M\0D\x30\x6E\x30\x7F\x4F\x7F\x75\x28\x53\xEF\x80\xFD",
        20);
    auto lines = [](const std::string& bytes) {
        return CForbidChecker::SplitFileLines(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              bytes.size());
    };
    EXPECT_EQ(lines(sjis), (std::vector<std::string>{"MMD", Sjis("のみ使用可能")}));
    EXPECT_EQ(lines(utf8), (std::vector<std::string>{"MMD", Sjis("のみ使用可能")}));
    // The little-endian text stops at its zero character.
    EXPECT_EQ(lines(little), (std::vector<std::string>{Sjis("MMDのみ")}));
    EXPECT_EQ(lines(big), (std::vector<std::string>{Sjis("MMDのみ使用可能")}));
}

TEST(ForbidCheckerTest, ScansEveryTxtFileBelowTheFolder)
{
    const std::string forbidding = Sjis("MMD以外での使用は許可しておりません");
    struct SCase {
        const char* file;
        bool allowed;
    } cases[] = {
        {"readme.txt", false}, {"README.TXT", false},    {"docs/deep/terms.Txt", false},
        {"readme.text", true}, {"readme.txt.bak", true},
    };
    // Each case gets a fresh folder; .txt counts in any case and at any depth, but .text and
    // .txt.bak are not read.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        test::CTempFolder folder;
        folder.WriteFile("model.pmx", "");
        folder.WriteFile(c.file, forbidding);
        EXPECT_EQ(CForbidChecker::CheckFolder(folder.Internal("model.pmx"), false), c.allowed);
        // The text only forbids general use, so the adult check still passes.
        EXPECT_TRUE(CForbidChecker::CheckFolder(folder.Internal("model.pmx"), true));
    }
}

TEST(ForbidCheckerTest, LooksOnlyAtTheFileFolderAndBelow)
{
    test::CTempFolder folder;
    folder.WriteFile("readme.txt", Sjis("NoOrrimo"));
    folder.WriteFile("model/model.pmx", "");
    folder.WriteFile("model/ok.txt", "free to use");
    // A model in model/ does not see readme.txt one folder up, while a root path, with no model
    // file there, still sees it.
    EXPECT_TRUE(CForbidChecker::CheckFolder(folder.Internal("model\\model.pmx"), false));
    EXPECT_FALSE(CForbidChecker::CheckFolder(folder.Internal("model.pmx"), false));
}

}  // namespace
