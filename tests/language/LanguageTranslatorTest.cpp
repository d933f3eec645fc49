/*
 * Tests CLanguageTranslator against language files written into a temporary program folder under
 * SystemData/Language. Load reads the Japanese, English and French files and pairs their lines by
 * position, after carriage returns and blank lines are dropped. Translate looks up the exact
 * Japanese bytes in the table for the process-wide language index, and returns the text unchanged
 * when that table has no entry for it. The tests pin down how a failing or mismatched file leaves
 * each table, that each Load starts again from empty tables, and that the index is read on every
 * call. Each test writes the files, calls Load, and then uses TranslateIn, which sets the index
 * before it translates.
 */
#include "language/LanguageTranslator.h"

#include "language/LanguageIndex.h"

#include "foundation/TextConvert.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The language files and the program's texts are code page 932; the tests write them in UTF-8.
std::string Sjis(const char* utf8)
{
    return text::Utf8ToCp932(utf8);
}

// Runs each test in a fresh program folder, since the translator reads its files relative to
// the current folder, and leaves the process-wide language at Japanese.
class LanguageTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved so that TearDown can put the current folder back for the tests that run after this
        // one in the same process.
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.GetOsPath());
        // The index is shared by the whole process, so each test starts from Japanese whatever an
        // earlier test left behind.
        language::SetLanguageIndex(language::kJapanese);
    }

    void TearDown() override
    {
        // TranslateIn leaves the index at the last language it used, so the index is reset here
        // before the next test runs.
        language::SetLanguageIndex(language::kJapanese);
        std::filesystem::current_path(m_previousFolder);
    }

    void WriteLanguageFile(const char* name, const std::string& bytes)
    {
        // All three files go under SystemData/Language inside the temporary folder, which is the
        // relative place Load reads from.
        m_folder.WriteFile(std::string("SystemData/Language/") + name, bytes);
    }

    void WriteFiles(const std::string& japanese, const std::string& english,
                    const std::string& french)
    {
        WriteLanguageFile("Japanese.txt", japanese);
        WriteLanguageFile("English.txt", english);
        WriteLanguageFile("French.txt", french);
    }

    // Sets the process-wide index first, because Translate reads the index on each call and not at
    // Load.
    std::string TranslateIn(int32_t language, const std::string& text)
    {
        language::SetLanguageIndex(language);
        return m_translator.Translate(text);
    }

    test::CTempFolder m_folder;
    std::filesystem::path m_previousFolder;
    CLanguageTranslator m_translator;
};

// Each text is converted once, during static initialisation, into the code page 932 bytes that the
// language files hold.
const std::string kOpen = Sjis("メニューを開く");
const std::string kClose = Sjis("閉じる");
const std::string kStart = Sjis("起動");
const std::string kExit = Sjis("終了");
const std::string kNone = Sjis("なし");

TEST_F(LanguageTranslatorTest, BlankLinesTakeNoPartInThePairing)
{
    // The files have different blank lines, yet each of the three reduces to five lines. French
    // starts with two empty lines and has one more before "Demarrer", so its second kept line,
    // "Fermer", still pairs with kClose.
    WriteFiles(kOpen + "\n\n" + kClose + "\n\n\n" + kStart + "\n\n" + kExit + "\n\n" + kNone + "\n",
               "Open the menu\nClose\nStart\nExit\nNone\n",
               "\n\nOuvrir le menu\nFermer\n\nDemarrer\nQuitter\nAucun");
    ASSERT_TRUE(m_translator.Load());

    EXPECT_EQ(TranslateIn(language::kEnglish, kOpen), "Open the menu");
    EXPECT_EQ(TranslateIn(language::kEnglish, kStart), "Start");
    EXPECT_EQ(TranslateIn(language::kEnglish, kNone), "None");
    EXPECT_EQ(TranslateIn(language::kFrench, kClose), "Fermer");
    EXPECT_EQ(TranslateIn(language::kFrench, kExit), "Quitter");
    // The last line counts although no line feed ends it.
    EXPECT_EQ(TranslateIn(language::kFrench, kNone), "Aucun");
}

TEST_F(LanguageTranslatorTest, CarriageReturnsAreDroppedWhereverTheyStand)
{
    struct SCase {
        const char* name;
        std::string japanese;
        std::string english;
    };
    // A carriage return is removed even inside a line, so "Op\ren" becomes "Open" and "Clo\r\rse"
    // becomes "Close". A line that holds only carriage returns becomes blank and drops out of the
    // pairing.
    const SCase cases[] = {
        {"LF", kOpen + "\n" + kClose + "\n", "Open\nClose\n"},
        {"CRLF", kOpen + "\r\n" + kClose + "\r\n", "Open\r\nClose\r\n"},
        {"CR inside lines", kOpen + "\r\n" + Sjis("閉") + "\r" + Sjis("じる") + "\n",
         "Op\ren\r\nClo\r\rse"},
        {"lone CR lines", "\r\n" + kOpen + "\n\r\r\n" + kClose + "\r", "Open\r\n\rClose\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // French gets the same text as English, so the French translation the test expects is the
        // English one.
        WriteFiles(c.japanese, c.english, c.english);
        // Each case loads again over the tables left by the previous case.
        ASSERT_TRUE(m_translator.Load());
        EXPECT_EQ(TranslateIn(language::kEnglish, kOpen), "Open");
        EXPECT_EQ(TranslateIn(language::kEnglish, kClose), "Close");
        EXPECT_EQ(TranslateIn(language::kFrench, kClose), "Close");
    }
}

TEST_F(LanguageTranslatorTest, ReadingKeepsEveryOtherByteAsItStands)
{
    // Second bytes equal to a backslash or a quote, a tab, and spaces at both ends belong to
    // the line.
    const std::string line = " \x83\x5C\x95\x5C\t\x81\x68\"x ";
    // The same line is written twice, separated by a CRLF and an empty line, and must come back as
    // exactly two equal lines. The carriage return and the blank line go, the last line needs no
    // line feed, and nothing inside the line is changed.
    m_folder.WriteFile("lines.txt", line + "\r\n\n" + line);
    std::vector<std::string> lines;
    ASSERT_TRUE(CLanguageTranslator::ReadLanguageFile("lines.txt", lines));
    EXPECT_EQ(lines, (std::vector<std::string>{line, line}));

    m_folder.WriteFile("empty.txt", "");
    // Reading an empty file succeeds and leaves the vector empty, which shows that the two lines
    // read before were replaced rather than appended to.
    EXPECT_TRUE(CLanguageTranslator::ReadLanguageFile("empty.txt", lines));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(CLanguageTranslator::ReadLanguageFile("missing.txt", lines));
}

TEST_F(LanguageTranslatorTest, ShortEnglishFileLeavesEnglishAndFrenchUntranslated)
{
    // English has two lines for three Japanese ones, so Load fails and neither table is filled,
    // even though the French file has the right length.
    WriteFiles(kOpen + "\n" + kClose + "\n" + kStart + "\n", "Open\nClose\n",
               "Ouvrir\nFermer\nDemarrer\n");
    EXPECT_FALSE(m_translator.Load());
    EXPECT_EQ(TranslateIn(language::kEnglish, kOpen), kOpen);
    EXPECT_EQ(TranslateIn(language::kFrench, kOpen), kOpen);
}

TEST_F(LanguageTranslatorTest, MismatchedFrenchFileKeepsEnglish)
{
    // Only French has the wrong length. Load reports failure, yet the English table, which was
    // already built, stays usable.
    WriteFiles(kOpen + "\n" + kClose + "\n", "Open\nClose\n", "Ouvrir\nFermer\nDemarrer\n");
    EXPECT_FALSE(m_translator.Load());
    EXPECT_EQ(TranslateIn(language::kEnglish, kClose), "Close");
    EXPECT_EQ(TranslateIn(language::kFrench, kClose), kClose);
}

TEST_F(LanguageTranslatorTest, MissingFilesLeaveTheirLanguagesUntranslated)
{
    // With no Japanese file there is nothing to pair against, so no language translates.
    WriteLanguageFile("English.txt", "Open\n");
    WriteLanguageFile("French.txt", "Ouvrir\n");
    EXPECT_FALSE(m_translator.Load());
    EXPECT_EQ(TranslateIn(language::kEnglish, kOpen), kOpen);
    EXPECT_EQ(TranslateIn(language::kFrench, kOpen), kOpen);

    // Now the Japanese file exists but the English one is gone.
    WriteLanguageFile("Japanese.txt", kOpen + "\n");
    std::filesystem::remove("SystemData/Language/English.txt");
    EXPECT_FALSE(m_translator.Load());
    EXPECT_EQ(TranslateIn(language::kEnglish, kOpen), kOpen);
    // The French file is not read once English failed.
    EXPECT_EQ(TranslateIn(language::kFrench, kOpen), kOpen);
}

TEST_F(LanguageTranslatorTest, LoadingAgainRebuildsTheTablesFromScratch)
{
    WriteFiles(kOpen + "\n", "Open\n", "Ouvrir\n");
    ASSERT_TRUE(m_translator.Load());
    ASSERT_EQ(TranslateIn(language::kEnglish, kOpen), "Open");

    WriteFiles(kClose + "\n", "Close\n", "Fermer\n");
    ASSERT_TRUE(m_translator.Load());
    EXPECT_EQ(TranslateIn(language::kEnglish, kOpen), kOpen);
    EXPECT_EQ(TranslateIn(language::kEnglish, kClose), "Close");

    std::filesystem::remove("SystemData/Language/Japanese.txt");
    // A failing Load after a good one empties the tables instead of keeping the last good ones.
    EXPECT_FALSE(m_translator.Load());
    EXPECT_EQ(TranslateIn(language::kEnglish, kClose), kClose);
    EXPECT_EQ(TranslateIn(language::kFrench, kClose), kClose);
}

TEST_F(LanguageTranslatorTest, RepeatedJapaneseLineTakesItsLaterTranslation)
{
    // The first and third Japanese lines are the same. The later pair overwrites the earlier one,
    // so "Open menu" wins over "Open".
    WriteFiles(kOpen + "\n" + kClose + "\n" + kOpen + "\n", "Open\nClose\nOpen menu\n",
               "Ouvrir\nFermer\nOuvrir le menu\n");
    ASSERT_TRUE(m_translator.Load());
    EXPECT_EQ(TranslateIn(language::kEnglish, kOpen), "Open menu");
    EXPECT_EQ(TranslateIn(language::kFrench, kOpen), "Ouvrir le menu");
}

TEST_F(LanguageTranslatorTest, TextsWithoutEntryComeBackUnchanged)
{
    WriteFiles(kOpen + "\n", "Open\n", "Ouvrir\n");
    ASSERT_TRUE(m_translator.Load());

    // Lookups use the exact bytes, so each of these texts misses and comes back unchanged in every
    // language. The zero byte stays inside the four-byte string because that string is built with
    // an explicit length.
    const std::string unknown[] = {
        kClose,
        kOpen + " ",                    // exact bytes only: no trimming
        kOpen + "\n",                   // nor line feed removal
        std::string("\x83\x5C\0x", 4),  // embedded zero byte
        "",
    };
    for (int32_t language : {language::kJapanese, language::kEnglish, language::kFrench}) {
        for (const std::string& text : unknown) {
            EXPECT_EQ(TranslateIn(language, text), text) << "language " << language;
        }
    }
    EXPECT_EQ(TranslateIn(language::kJapanese, kOpen), kOpen);
    // Indexes without a table leave every text as it is.
    EXPECT_EQ(TranslateIn(3, kOpen), kOpen);
    EXPECT_EQ(TranslateIn(-1, kOpen), kOpen);
}

TEST_F(LanguageTranslatorTest, LanguageIndexIsReadAtEachTranslation)
{
    WriteFiles(kOpen + "\n", "Open\n", "Ouvrir\n");
    ASSERT_TRUE(m_translator.Load());
    // A second translator shares the same process-wide language.
    CLanguageTranslator other;
    ASSERT_TRUE(other.Load());

    // Changing the index between calls changes the result of both translators at once, with no
    // reload.
    language::SetLanguageIndex(language::kFrench);
    EXPECT_EQ(m_translator.Translate(kOpen), "Ouvrir");
    EXPECT_EQ(other.Translate(kOpen), "Ouvrir");
    language::SetLanguageIndex(language::kEnglish);
    EXPECT_EQ(m_translator.Translate(kOpen), "Open");
    EXPECT_EQ(other.Translate(kOpen), "Open");
    language::SetLanguageIndex(language::kJapanese);
    EXPECT_EQ(m_translator.Translate(kOpen), kOpen);
}

TEST_F(LanguageTranslatorTest, UnloadedTranslatorTranslatesNothing)
{
    // Before any Load the tables are empty, so Translate returns its input.
    EXPECT_EQ(TranslateIn(language::kEnglish, kOpen), kOpen);
}

}  // namespace
