/*
 * Tests SSentence::Parse on analyser output and IsConfinedPath on script paths. Parse reads one
 * word per line, a surface form then a tab and comma-separated fields, until EOS, pads every word
 * to ten fields, and takes CP932 double-byte characters whole so a trailing byte that equals a
 * tab, comma or backslash does not split them. The analyser test looks fields up by word index and
 * EWordField.
 */
#include "charaai/Chasen.h"
#include "charaai/ScriptPath.h"
#include "charaai/Sentence.h"

#include "foundation/TextConvert.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace charaai {
namespace {

// Copies a word's fields into a vector so a whole word can be compared at once.
std::vector<std::string> Fields(const SWord& word)
{
    return {word.begin(), word.end()};
}

TEST(SentenceTest, OutputIsCutIntoWordsOfTenFields)
{
    // The CRLF ending does not reach the last field "N", the line after EOS is never read, and "c"
    // with no tab still makes a word.
    const SSentence sentence =
        SSentence::Parse("a\tP,S1,S2,S3,T,F,B,R,N\r\nb\tQ,x\nc\nEOS\nafter\tZ\n");
    ASSERT_EQ(sentence.words.size(), 3u);
    EXPECT_EQ(Fields(sentence.words[0]),
              (std::vector<std::string>{"a", "P", "S1", "S2", "S3", "T", "F", "B", "R", "N"}));
    EXPECT_EQ(Fields(sentence.words[1]),
              (std::vector<std::string>{"b", "Q", "x", "", "", "", "", "", "", ""}));
    EXPECT_EQ(sentence.words[2][0], "c");
}

TEST(SentenceTest, DoubleByteCharactersAreKeptWholeEvenWhenTheirSecondByteIsASeparator)
{
    // 0x83 0x09 is no tab and 0x81 0x2C no comma: each pair stays one character of its field.
    const std::string output = std::string("\x83\x09\x83\x41\t") + "\x81\x2C" + ",x\nEOS\n";
    const SSentence sentence = SSentence::Parse(output);
    ASSERT_EQ(sentence.words.size(), 1u);
    EXPECT_EQ(sentence.words[0][0], "\x83\x09\x83\x41");
    EXPECT_EQ(sentence.words[0][1], "\x81\x2C");
    EXPECT_EQ(sentence.words[0][2], "x");
}

TEST(SentenceTest, TheAnalyserModuleGivesPartOfSpeechBaseFormAndReading)
{
    test::CCurrentFolderScope scope(ORRIMO_PROGRAM_FOLDER);
    CChasen chasen;
    ASSERT_TRUE(chasen.Load());
    SSentence sentence;
    ASSERT_TRUE(chasen.ParseSentence(text::Utf8ToCp932("猫が走った"), sentence));
    // The analyser splits the sentence into 猫, が, 走っ and た.
    ASSERT_EQ(sentence.words.size(), 4u);  // 猫 が 走っ た
    EXPECT_EQ(text::Cp932ToUtf8(sentence.GetField(0, EWordField::PartOfSpeech)), "名詞");
    EXPECT_EQ(text::Cp932ToUtf8(sentence.GetField(0, EWordField::Reading)), "ネコ");
    EXPECT_EQ(text::Cp932ToUtf8(sentence.GetField(2, EWordField::BaseForm)), "走る");
    EXPECT_EQ(text::Cp932ToUtf8(sentence.GetField(1, EWordField::PartOfSpeech)), "助詞");
}

TEST(ScriptPathTest, OnlyPathsThatStayInsideAreAllowed)
{
    const struct {
        std::string path;
        bool isConfined;
    } cases[] = {
        {"idle.vmd", true},
        {"UserFile\\Model\\Gene\\Gene.pmx", true},
        {"sub/dir/..x.vmd", true},
        {".\\a.vmd", true},
        {"\x83\x5C\\a.vmd", true},  // ソ: its second byte is a backslash
        {"", false},
        {"..\\..\\Setting\\Config.con", false},
        {"a\\..\\..\\b.vmd", false},
        {"../b.vmd", false},
        {"a/..", false},
        {"\\etc\\passwd", false},
        {"/etc/passwd", false},
        {"C:\\Windows\\win.ini", false},
        {"file:x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A component that is exactly ".." fails wherever it stands, even in "a/..", while
        // "..x.vmd" is only a name; both slash kinds are separators, and absolute paths, drive
        // letters, a colon and the empty path fail too.
        EXPECT_EQ(IsConfinedPath(c.path), c.isConfined);
    }
}

}  // namespace
}  // namespace charaai
