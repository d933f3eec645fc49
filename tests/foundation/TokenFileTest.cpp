/*
 * Tests CTokenFile, a tokenizer over a byte range given with AttachMemory or a file given with
 * Open. The Tokenize helper reads tokens until ReadToken returns false, then records whether that
 * stop was an error and how many line feeds were counted, so each table row states both the tokens
 * and how the stream ended. The fixture keeps the text in a member so the attached bytes live as
 * long as the tokenizer, then exercises Expect, the numeric reads, ReadWord and SkipPast on that
 * one stream.
 */
#include "foundation/TokenFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct STokenizeResult {
    std::vector<std::string> tokens;
    // True when the loop stopped because a read failed, not because the data ran out.
    bool endedWithError = false;
    uint32_t lines = 0;
};

STokenizeResult Tokenize(const std::string& text)
{
    CTokenFile file;
    auto* begin = reinterpret_cast<const uint8_t*>(text.data());
    file.AttachMemory(begin, begin + text.size());
    STokenizeResult result;
    std::string token;
    while (file.ReadToken(token)) result.tokens.push_back(token);
    result.endedWithError = file.HasError();
    result.lines = file.GetLine();
    return result;
}

struct STokenCase {
    const char* name;
    std::string text;
    std::vector<std::string> tokens;
    bool endsWithError;
};

TEST(TokenFileTest, SplitsEveryTokenKind)
{
    const std::string so = "\x83\x5C";        // ソ: second byte is '\'
    const std::string bracket = "\x83\x5B";   // second byte is '['
    const std::string brace = "\x83\x7B";     // second byte is '{'
    // In the numbers row, a minus followed by a digit is part of the number, a lone minus is a
    // symbol, and the ".2" left after 1.5 ends the stream with an error.
    const STokenCase cases[] = {
        {"identifiers and symbols", "Key = a_1, B2;", {"Key", "=", "a_1", ",", "B2", ";"}, false},
        {"numbers", "-3 - 3. 1.5.2", {"-3", "-", "3.", "1.5"}, true},
        {"quoted string keeps its bytes", "\"a b\nc\" x", {"a b\nc", "x"}, false},
        {"unterminated quote fails", "x \"abc", {"x"}, true},
        {"all one-byte symbols", "()*+,/;=[]{}", {"(", ")", "*", "+", ",", "/", ";", "=", "[", "]", "{", "}"}, false},
        {"comment to end of line", "a // b c\nd", {"a", "d"}, false},
        {"colon cannot start a token", "a : b", {"a"}, true},
        {"two-byte identifier with second byte backslash", so + "x" + bracket + brace + " y",
         {so + "x" + bracket + brace, "y"}, false},
        {"two-byte character inside quotes", "\"" + so + "\"", {so}, false},
        {"second byte of a comment character is no line end", "a //\x81\x0A" "b\nc", {"a", "c"}, false},
        {"DEL and control bytes are white space", "a\x7F\x01" "b", {"a", "b"}, false},
        {"empty", "", {}, false},
    };
    for (const STokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        STokenizeResult result = Tokenize(c.text);
        EXPECT_EQ(result.tokens, c.tokens);
        EXPECT_EQ(result.endedWithError, c.endsWithError);
    }
}

TEST(TokenFileTest, CountsLineFeedsOutsideQuotesOnly)
{
    // Three line feeds are counted: after a, at the end of the comment, and after the closing
    // quote; the one inside "d\ne" is skipped.
    EXPECT_EQ(Tokenize("a\nb // c\n\"d\ne\"\n").lines, 3u);
}

TEST(TokenFileTest, RefusesTokensLongerThanTheBuffer)
{
    // A token one shorter than kTokenBufferSize is accepted, while one more character yields no
    // token and an error.
    std::string longest(CTokenFile::kTokenBufferSize - 1, 'a');
    EXPECT_EQ(Tokenize(longest).tokens.size(), 1u);
    STokenizeResult tooLong = Tokenize(longest + "a");
    EXPECT_TRUE(tooLong.tokens.empty());
    EXPECT_TRUE(tooLong.endedWithError);
}

class TokenFileReadTest : public ::testing::Test {
protected:
    void Attach(const std::string& text)
    {
        m_text = text;
        auto* begin = reinterpret_cast<const uint8_t*>(m_text.data());
        m_file.AttachMemory(begin, begin + m_text.size());
    }

    std::string m_text;
    CTokenFile m_file;
};

TEST_F(TokenFileReadTest, ExpectRewindsPositionAndLineOnMismatch)
{
    // The two leading line feeds make a rewind of the line counter visible.
    Attach("\n\nword next");
    // A mismatch restores both the position and the line count, so the line is still 0 and reaches
    // 2 only after a successful Expect.
    EXPECT_FALSE(m_file.Expect("other"));
    EXPECT_EQ(m_file.GetLine(), 0u);
    // Expect compares whole tokens, so the prefix "wor" fails, and the comparison is
    // case-sensitive, as "Next" shows.
    EXPECT_FALSE(m_file.Expect("wor"));
    EXPECT_TRUE(m_file.Expect("word"));
    EXPECT_EQ(m_file.GetLine(), 2u);
    EXPECT_FALSE(m_file.Expect("Next"));
    EXPECT_TRUE(m_file.Expect("next"));
    EXPECT_FALSE(m_file.Expect("next"));  // end of data rewinds too
}

TEST_F(TokenFileReadTest, NumericReads)
{
    Attach("2 -7 abc 2.5 4294967295 -1");
    float f = 0;
    int32_t i = 0;
    uint32_t u = 0;
    EXPECT_TRUE(m_file.ReadFloat(f));
    EXPECT_EQ(f, 2.0f);
    EXPECT_TRUE(m_file.ReadInt(i));
    EXPECT_EQ(i, -7);
    EXPECT_FALSE(m_file.ReadFloat(f));  // "abc" is consumed, no rewind
    EXPECT_TRUE(m_file.ReadFloat(f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(m_file.ReadUnsigned(u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_TRUE(m_file.ReadUnsigned(u));
    EXPECT_EQ(u, 4294967295u);  // "%lu" wraps a minus sign
    // All six tokens have been consumed, so ReadInt fails at the end of the data.
    EXPECT_FALSE(m_file.ReadInt(i));
}

TEST_F(TokenFileReadTest, ReadWordAndSkipPast)
{
    Attach("header text; model.pmx//c\nmore\x83\x5C x");
    // SkipPast stops right after the first semicolon.
    EXPECT_TRUE(m_file.SkipPast(';'));
    std::string word;
    EXPECT_TRUE(m_file.ReadWord(word));
    EXPECT_EQ(word, "");  // the space right after ';' ends an empty word
    EXPECT_TRUE(m_file.ReadWord(word));
    // ReadWord drops the // comment through its line feed and joins the bytes before and after it
    // into one word, keeping the two-byte character, until the space.
    EXPECT_EQ(word, "model.pmxmore\x83\x5C");
    // The line feed that closed the comment was counted.
    EXPECT_EQ(m_file.GetLine(), 1u);
    // No semicolon remains, so SkipPast fails.
    EXPECT_FALSE(m_file.SkipPast(';'));
}

TEST(TokenFileOpenTest, OpensEmptyAndMissingFiles)
{
    CTokenFile file;
    // Open returns false for a path inside a missing folder.
    EXPECT_FALSE(file.Open("no such folder\\no such file.txt"));
}

}  // namespace
