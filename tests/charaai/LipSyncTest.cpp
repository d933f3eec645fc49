/*
 * Tests the vowel table, turning text into a vowel sequence through the morphological analyser's
 * reading, and blending mouth weights over time. Text is converted to CP932 first, each
 * double-byte character of the reading gives one entry, and GetMouthWeights cuts the utterance
 * length into equal slots, one per vowel, weighting a slot's vowel by the part of the slot left
 * and the next vowel by the part gone.
 */
#include "charaai/Chasen.h"
#include "charaai/LipSync.h"
#include "charaai/VowelTable.h"

#include "foundation/TextConvert.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace charaai {
namespace {

using V = ELipSyncVowel;

// The analyser module of the build, run from the build's program folder.
class LipSyncTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_chasen.Load()); }

    // Declared before m_chasen so the current folder is already the program folder when the
    // analyser is made and loaded.
    test::CCurrentFolderScope m_scope{ORRIMO_PROGRAM_FOLDER};
    CChasen m_chasen;
    CVowelTable m_table;
};

// The first two bytes of the CP932 form as one 16-bit code, lead byte high; any bytes after them
// are ignored.
uint16_t Katakana(const char* utf8)
{
    const std::string sjis = text::Utf8ToCp932(utf8);
    return static_cast<uint16_t>(static_cast<uint8_t>(sjis[0]) << 8 |
                                 static_cast<uint8_t>(sjis[1]));
}

TEST(VowelTableTest, RowsOfTheSyllableTableEndInTheirColumnsVowel)
{
    const CVowelTable table;
    const struct {
        const char* katakana;
        V vowel;
    } cases[] = {{"ア", V::A},    {"イ", V::I},    {"オ", V::O},    {"ヤ", V::A},
                 {"ユ", V::U},    {"ヨ", V::O},    {"ワ", V::A},    {"ヲ", V::O},
                 {"ガ", V::A},    {"ヂ", V::I},    {"ポ", V::O},    {"ン", V::None},
                 {"ャ", V::None}, {"ッ", V::None}, {"ー", V::None}, {"　", V::None},
                 {"あ", V::None}};
    // Hiragana, the full-width space, ン, the small ャ and ッ, and ー all give None, not a vowel.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.katakana);
        EXPECT_EQ(table.Find(Katakana(c.katakana)), c.vowel);
    }
}

TEST_F(LipSyncTest, TheReadingOfTheTextGivesOneEntryPerDoubleByteCharacter)
{
    const struct {
        const char* text;
        std::vector<V> vowels;
    } cases[] = {
        {"あ", {V::A}},                 // read ア
        {"缶", {V::A, V::None}},        // read カン
        {"客", {V::I, V::None, V::U}},  // read キャク
        {"こんにちは", {V::O, V::None, V::I, V::I, V::A}},
        {"hello", {}},  // an unknown word has no reading
    };
    // One CLipSync serves every case: after a reading, "hello" must leave an empty sequence, so
    // Build replaces what came before.
    CLipSync lipSync;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Build succeeds even when the text has no reading; only the sequence is empty.
        EXPECT_TRUE(lipSync.Build(text::Utf8ToCp932(c.text), m_chasen, m_table));
        EXPECT_EQ(lipSync.GetVowels(), c.vowels);
    }
}

TEST(LipSyncBuildTest, WithoutAnAnalyserTheSequenceIsEmpty)
{
    CLipSync lipSync;
    const CChasen missing;
    // A default CChasen was never loaded, so Build fails and the sequence stays empty.
    EXPECT_FALSE(lipSync.Build(text::Utf8ToCp932("ア"), missing, CVowelTable()));
    EXPECT_TRUE(lipSync.GetVowels().empty());
}

TEST(MouthWeightsTest, TheMouthBlendsFromEachSlotsVowelToTheNext)
{
    const std::vector<V> two = {V::A, V::U};
    const struct {
        std::vector<V> vowels;
        int64_t elapsed;
        int64_t length;
        std::vector<std::pair<V, float>> weights;
    } cases[] = {
        {two, 250, 1000, {{V::A, 0.5f}, {V::U, 0.5f}}},
        {two, 600, 1000, {{V::U, 0.8f}}},  // the last slot has no next vowel
        {two, 0, 1000, {{V::A, 1.0f}, {V::U, 0.0f}}},
        {two, 1000, 1000, {}},  // the utterance is over
        {two, -1, 1000, {}},
        {two, 10, 0, {}},
        {{}, 10, 1000, {}},
        {{V::None, V::E}, 250, 1000, {{V::E, 0.5f}}},  // no vowel names no morph
        // slot 1 runs from 300 to 600 ms, two thirds of it gone at 500
        {{V::I, V::O, V::A}, 500, 900, {{V::O, 1.0f / 3.0f}, {V::A, 2.0f / 3.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsed << " of " << c.length);
        const std::vector<SVowelWeight> weights =
            CLipSync::GetMouthWeights(c.vowels, c.elapsed, c.length);
        // An ASSERT in the loop stops the whole test at the first case with the wrong number of
        // weights.
        ASSERT_EQ(weights.size(), c.weights.size());
        for (size_t i = 0; i < weights.size(); ++i) {
            EXPECT_EQ(weights[i].vowel, c.weights[i].first);
            EXPECT_NEAR(weights[i].weight, c.weights[i].second, 1e-6);
        }
    }
}

}  // namespace
}  // namespace charaai
