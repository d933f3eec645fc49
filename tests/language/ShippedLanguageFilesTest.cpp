// Checks the language files as the build ships them into the program folder.
#include "language/LanguageTranslator.h"

#include "language/LanguageIndex.h"

#include "foundation/ShiftJis.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

std::string Sjis(const char* utf8)
{
    return text::Utf8ToCp932(utf8);
}

// Reads the files relative to the program folder, as the program does.
class ShippedLanguageFilesTest : public ::testing::Test {
protected:
    // Works on the files under ORRIMO_PROGRAM_FOLDER. If any of the three files cannot be read,
    // the test stops before its body runs.
    void SetUp() override
    {
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(ORRIMO_PROGRAM_FOLDER);
        ASSERT_TRUE(
            CLanguageTranslator::ReadLanguageFile(CLanguageTranslator::kJapaneseFile, m_japanese));
        ASSERT_TRUE(
            CLanguageTranslator::ReadLanguageFile(CLanguageTranslator::kEnglishFile, m_english));
        ASSERT_TRUE(
            CLanguageTranslator::ReadLanguageFile(CLanguageTranslator::kFrenchFile, m_french));
    }

    void TearDown() override
    {
        // KnownTextsTranslate changes the process-wide index, so the index goes back to Japanese
        // before the next test.
        language::SetLanguageIndex(language::kJapanese);
        std::filesystem::current_path(m_previousFolder);
    }

    std::filesystem::path m_previousFolder;
    std::vector<std::string> m_japanese;
    std::vector<std::string> m_english;
    std::vector<std::string> m_french;
};

// The printf conversions of a text in order ("%s", "%.1f", ...); "%%" is no conversion.
std::vector<std::string> Conversions(const std::string& text)
{
    // For "%s [%s] %.1f s elapsed", each '%' extends to the next listed letter or '%', which gives
    // "%s", "%s" and "%.1f". A precision such as ".1" falls inside the span, "%%" is skipped as a
    // whole, and a '%' with no listed letter after it ends the scan.
    std::vector<std::string> conversions;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        size_t end = text.find_first_of("diufsxXcp%", i + 1);
        if (end == std::string::npos) break;
        if (text[end] != '%') conversions.push_back(text.substr(i, end - i + 1));
        i = end;
    }
    return conversions;
}

TEST_F(ShippedLanguageFilesTest, FilesPairLineByLine)
{
    // More than 300 lines guards against a truncated or empty file. Equal counts are what lets
    // Load pair the lines, and the Load call checks exactly that.
    EXPECT_GT(m_japanese.size(), 300u);
    EXPECT_EQ(m_english.size(), m_japanese.size());
    EXPECT_EQ(m_french.size(), m_japanese.size());
    CLanguageTranslator translator;
    EXPECT_TRUE(translator.Load());
}

TEST_F(ShippedLanguageFilesTest, EveryLineIsCleanCodePage932)
{
    for (const auto* lines : {&m_japanese, &m_english, &m_french}) {
        for (const std::string& line : *lines) {
            // A byte sequence that does not decode shows up as the replacement character, whose
            // UTF-8 bytes are EF BF BD. Converting the text back must also give the same bytes.
            std::string utf8 = text::Cp932ToUtf8(line);
            EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos) << "invalid bytes: " << utf8;
            EXPECT_EQ(text::Utf8ToCp932(utf8), line) << "no round trip: " << utf8;
            // Control bytes, tabs included, and DEL are not allowed in any line.
            for (char byte : line) {
                EXPECT_FALSE(static_cast<uint8_t>(byte) < 0x20 || byte == 0x7F)
                    << "control byte in: " << utf8;
            }
        }
    }
}

TEST_F(ShippedLanguageFilesTest, JapaneseLinesAreUniqueJapaneseTexts)
{
    // Maps each line to the 1-based number of its first occurrence, so that a repeat can name both
    // lines.
    std::map<std::string, size_t> firstLine;
    for (size_t i = 0; i < m_japanese.size(); ++i) {
        const std::string& line = m_japanese[i];
        bool isJapanese = false;
        // Any byte at or above 0x80 counts as Japanese, so a line of plain ASCII fails.
        for (char byte : line) isJapanese |= static_cast<uint8_t>(byte) >= 0x80;
        EXPECT_TRUE(isJapanese) << "line " << i + 1 << " holds no Japanese: " << line;
        auto [it, inserted] = firstLine.emplace(line, i + 1);
        EXPECT_TRUE(inserted) << "lines " << it->second << " and " << i + 1
                              << " repeat: " << text::Cp932ToUtf8(line);
    }
}

TEST_F(ShippedLanguageFilesTest, TranslationsAreLatinTextWithTheSameConversions)
{
    // Asserted again here so that a size mismatch stops the test before the loop indexes past the
    // end of a shorter file.
    ASSERT_EQ(m_english.size(), m_japanese.size());
    ASSERT_EQ(m_french.size(), m_japanese.size());
    for (size_t i = 0; i < m_japanese.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + text::Cp932ToUtf8(m_japanese[i]));
        // Code page 932 has no accented Latin letters, so both translations are plain ASCII;
        // a double-byte character here is a line left untranslated.
        for (const std::string* translation : {&m_english[i], &m_french[i]}) {
            for (char byte : *translation) EXPECT_LT(static_cast<uint8_t>(byte), 0x80u);
            // Formats are translated before they are filled in.
            EXPECT_EQ(Conversions(*translation), Conversions(m_japanese[i]));
        }
    }
}

TEST_F(ShippedLanguageFilesTest, KnownTextsTranslate)
{
    struct SCase {
        const char* japanese;
        const char* english;
        const char* french;
    };
    // The cases cover a second byte equal to a backslash, runs of spaces and a trailing space, and
    // printf conversions. Each must match the shipped lines byte for byte once converted with
    // Sjis.
    const SCase cases[] = {
        {"キャラクター読み込み", "Load character", "Charger un personnage"},
        // 表 is 0x95 0x5C: its second byte equals a backslash.
        {"表示しない", "Do not show", "Ne pas afficher"},
        {"起動方式 : ", "Run mode : ", "Mode de lancement : "},
        {"[Esc]                アプリの終了", "[Esc]                Quit the application",
         "[Esc]                Quitter l'application"},
        {"%s [%s] %.1f秒経過", "%s [%s] %.1f s elapsed", "%s [%s] %.1f s ecoulees"},
        {"サウンドデバイスの初期化に失敗しました", "Failed to initialize the sound device",
         "Echec de l'initialisation du peripherique audio"},
    };
    CLanguageTranslator translator;
    ASSERT_TRUE(translator.Load());
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.japanese);
        const std::string japanese = Sjis(c.japanese);
        // The Japanese text must come back unchanged, and then the same loaded translator must
        // give English and French as the index changes.
        language::SetLanguageIndex(language::kJapanese);
        EXPECT_EQ(translator.Translate(japanese), japanese);
        language::SetLanguageIndex(language::kEnglish);
        EXPECT_EQ(translator.Translate(japanese), c.english);
        language::SetLanguageIndex(language::kFrench);
        EXPECT_EQ(translator.Translate(japanese), c.french);
    }
}

}  // namespace
