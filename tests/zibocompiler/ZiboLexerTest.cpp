/*
 * Feeds source text to CZiboLexer and checks the token stream it returns: token kinds and texts,
 * line and column positions, the text skipped before each token, and the error token when
 * tokenizing fails. Lex copies the ok flag, the tokens and the error token out of one lexer run.
 * KindsAndTexts cuts the list at the end-of-file token, so each case can compare plain kind and
 * text pairs. Most tests are tables of cases, and each case is lexed on its own.
 */
#include "zibocompiler/ZiboLexer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zibocompiler {
namespace {

// Result of one lexer run. The tokens and the error token are copied even when ok is false, so
// failing cases can read the error kind.
struct SLexed {
    bool ok = false;
    std::vector<SToken> tokens;
    SToken error;
};

SLexed Lex(const std::string& source)
{
    // The size is passed with the pointer, so bytes after an embedded NUL still reach the lexer,
    // as in the three-byte NUL case of ErrorKinds.
    CZiboLexer lexer(reinterpret_cast<const uint8_t*>(source.data()), source.size());
    SLexed result;
    result.ok = lexer.Tokenize();
    result.tokens = lexer.GetTokens();
    result.error = lexer.GetErrorToken();
    return result;
}

// Kind and text of every token before the end of the file.
std::vector<std::pair<int32_t, std::string>> KindsAndTexts(const std::string& source)
{
    SLexed lexed = Lex(source);
    EXPECT_TRUE(lexed.ok) << source;
    std::vector<std::pair<int32_t, std::string>> result;
    for (const SToken& token : lexed.tokens) {
        // The end-of-file token is left out, so expected lists name only real tokens.
        if (token.kind == kTokenEndOfFile) break;
        result.emplace_back(token.kind, token.text);
    }
    return result;
}

using Tokens = std::vector<std::pair<int32_t, std::string>>;

TEST(ZiboLexerTest, EmptyInputGivesOnlyTheEndOfFile)
{
    SLexed lexed = Lex("");
    ASSERT_TRUE(lexed.ok);
    ASSERT_EQ(lexed.tokens.size(), 1u);
    EXPECT_EQ(lexed.tokens[0].kind, kTokenEndOfFile);
}

TEST(ZiboLexerTest, NumberLiterals)
{
    struct SCase {
        const char* source;
        Tokens tokens;
    };
    // The table fixes the number rules. An f or F suffix makes a floating literal and is dropped
    // from its text. An exponent counts only after a fraction, so "1e5" splits into 1 and the
    // identifier e5. A character that does not belong to the base starts a new token, so "0b1012"
    // gives 0b101 and then 2.
    const SCase cases[] = {
        {"1.5f", {{kTokenFloatingLiteral, "1.5"}}},
        {"2f", {{kTokenFloatingLiteral, "2"}}},
        {"2F", {{kTokenFloatingLiteral, "2"}}},
        {"1e5", {{kTokenIntegerLiteral, "1"}, {kTokenIdentifier, "e5"}}},
        {"1.5e-3", {{kTokenFloatingLiteral, "1.5e-3"}}},
        {"1.5E+3f", {{kTokenFloatingLiteral, "1.5E+3"}}},
        {"42", {{kTokenIntegerLiteral, "42"}}},
        {"0x1F", {{kTokenIntegerLiteral, "0x1F"}}},
        {"0X1fg", {{kTokenIntegerLiteral, "0X1f"}, {kTokenIdentifier, "g"}}},
        {"0b1012", {{kTokenIntegerLiteral, "0b101"}, {kTokenIntegerLiteral, "2"}}},
        {"0xg", {{kTokenIntegerLiteral, "0"}, {kTokenIdentifier, "xg"}}},
        {"1.2.3", {{kTokenFloatingLiteral, "1.2"}, {9, "."}, {kTokenIntegerLiteral, "3"}}},
        {"12ab", {{kTokenIntegerLiteral, "12"}, {kTokenIdentifier, "ab"}}},
    };
    for (const SCase& c : cases) EXPECT_EQ(KindsAndTexts(c.source), c.tokens) << c.source;
}

TEST(ZiboLexerTest, OperatorsMatchLongestFirst)
{
    // Greedy matching is traced here: ">>====" becomes ">>=" then "===", and "+++" becomes "++"
    // then "+".
    const Tokens expected = {{59, "<=>"}, {43, "<<="}, {44, ">>="}, {54, "==="}, {55, "!=="},
                             {11, "::"},  {53, "<-"},  {57, "$$"},  {58, "##"},  {54, "==="},
                             {51, "@"},   {45, "++"},  {17, "+"},   {30, "?"}};
    EXPECT_EQ(KindsAndTexts("<=><<=>>====!==::<-$$##===@+++?"), expected);
    // Every operator of the table is one token of its own kind.
    for (int32_t kind = kTokenFirstOperator; kind <= kTokenLastOperator; ++kind) {
        // Indexed by kind - kTokenFirstOperator, so the entries must follow the operator kinds
        // from first to last. FindOperatorKind must map each text back to the same kind.
        static const char* const texts[] = {
            "(",  ")",  ",",  ".",  ":",  "::", ";",   "[",   "]",  "{",   "}",   "+",  "-",  "*",
            "/",  "%",  "&",  "|",  "^",  "<",  ">",   "!",   "=",  "~",   "?",   "+=", "-=", "*=",
            "/=", "%=", "&=", "|=", "^=", "<=", ">=",  "!=",  "==", "<<=", ">>=", "++", "--", "<<",
            ">>", "&&", "||", "@",  "#",  "<-", "===", "!==", "$",  "$$",  "##",  "<=>"};
        std::string text = texts[kind - kTokenFirstOperator];
        // A blank first, since a dot in column 1 starts an ignored line.
        EXPECT_EQ(KindsAndTexts(" " + text), (Tokens{{kind, text}})) << text;
        EXPECT_EQ(CZiboLexer::FindOperatorKind(text), kind);
    }
}

TEST(ZiboLexerTest, CommentsAndDotLines)
{
    struct SCase {
        const char* source;
        Tokens tokens;
    };
    // Block comments nest, and a block comment still open at the end of input ends the tokens
    // without an error. A dot in the first column skips the rest of its line, while a dot anywhere
    // else is the operator.
    const SCase cases[] = {
        {"a // b\nc", {{1, "a"}, {1, "c"}}},
        {"a /* b /* c */ d */ e", {{1, "a"}, {1, "e"}}},
        // "//" inside a block comment hides the closing mark later on its line.
        {"a /* b // */ c\n */ d", {{1, "a"}, {1, "d"}}},
        {"a /* never closed", {{1, "a"}}},
        {".ignored line\nb", {{1, "b"}}},
        {"a\n.x y z\nb", {{1, "a"}, {1, "b"}}},
        {" .x", {{9, "."}, {1, "x"}}},
        {"a.b", {{1, "a"}, {9, "."}, {1, "b"}}},
        {"a/**/b", {{1, "a"}, {1, "b"}}},
        {"x/=y", {{1, "x"}, {34, "/="}, {1, "y"}}},
    };
    for (const SCase& c : cases) EXPECT_EQ(KindsAndTexts(c.source), c.tokens) << c.source;
}

TEST(ZiboLexerTest, ShiftJisIdentifiersAndFullWidthSpace)
{
    const std::string kanji = "\x8A\xBF\x8E\x9A";  // two kanji
    const std::string so = "\x83\x5C";             // a katakana whose second byte is '\'
    const std::string fullWidthSpace = "\x81\x40";
    // A digit after double-byte characters continues the identifier. A trail byte equal to a
    // backslash stays inside its character rather than counting as the invalid backslash. The
    // full-width space separates tokens like a blank.
    EXPECT_EQ(KindsAndTexts(kanji + "1"), (Tokens{{1, kanji + "1"}}));
    EXPECT_EQ(KindsAndTexts(so + "x"), (Tokens{{1, so + "x"}}));
    EXPECT_EQ(KindsAndTexts("a" + fullWidthSpace + "b"), (Tokens{{1, "a"}, {1, "b"}}));
    EXPECT_EQ(KindsAndTexts(kanji + fullWidthSpace + kanji), (Tokens{{1, kanji}, {1, kanji}}));
    EXPECT_EQ(KindsAndTexts("\xB1\xB2_z"), (Tokens{{1, "\xB1\xB2_z"}}));  // half-width katakana
}

TEST(ZiboLexerTest, StringAndCharacterLiterals)
{
    const std::string so = "\x83\x5C";
    // Escapes are resolved in the token text, so the expected text holds the real quote,
    // apostrophe, backslash, newline, carriage return and tab. The surrounding quotes are not part
    // of the text.
    EXPECT_EQ(KindsAndTexts(R"("a\"b\'c\\d\n\r\t")"),
              (Tokens{{kTokenStringLiteral, "a\"b'c\\d\n\r\t"}}));
    EXPECT_EQ(KindsAndTexts("'x'"), (Tokens{{kTokenCharacterLiteral, "x"}}));
    EXPECT_EQ(KindsAndTexts("\"" + so + "\""), (Tokens{{kTokenStringLiteral, so}}));
    EXPECT_EQ(KindsAndTexts("\"\""), (Tokens{{kTokenStringLiteral, ""}}));
}

TEST(ZiboLexerTest, ErrorKinds)
{
    struct SCase {
        std::string source;
        int32_t kind;
    };
    // Identifiers and numbers may hold 2048 characters and fail at 2049. A string literal fails
    // with 2048 characters between its quotes and passes with 2047.
    const SCase cases[] = {
        {"\"abc", kTokenEndOfFileInLiteral},
        {"\"abc\\", kTokenEndOfFileInLiteral},
        {"\"a\nb\"", kTokenNewLineInLiteral},
        {"\"a\\qb\"", kTokenUnknownEscape},
        {"a \\ b", kTokenInvalidCharacter},
        {"`", kTokenInvalidCharacter},
        {"\x80", kTokenInvalidCharacter},
        {"\xA0", kTokenInvalidCharacter},
        {"\xF0", kTokenInvalidCharacter},
        {std::string("a\0b", 3), kTokenInvalidCharacter},
        {"\x7F", kTokenInvalidCharacter},
        {"\x0B", kTokenInvalidCharacter},
        {"\x88", kTokenInvalidCharacter},  // a lead byte with nothing after it
        {std::string(2049, 'a'), kTokenTooLong},
        {std::string(2049, '7'), kTokenTooLong},
        {"\"" + std::string(2048, 's') + "\"", kTokenTooLong},
    };
    for (const SCase& c : cases) {
        SLexed lexed = Lex(c.source);
        EXPECT_FALSE(lexed.ok) << c.source;
        EXPECT_EQ(lexed.error.kind, c.kind) << c.source;
    }
    // The limits themselves are allowed.
    EXPECT_TRUE(Lex(std::string(2048, 'a')).ok);
    EXPECT_TRUE(Lex(std::string(2048, '7')).ok);
    EXPECT_TRUE(Lex("\"" + std::string(2047, 's') + "\"").ok);
}

TEST(ZiboLexerTest, LinesColumnsAndLeadingText)
{
    SLexed lexed = Lex("a\n\tbb /*c*/ \x8A\xBF;");
    ASSERT_TRUE(lexed.ok);
    ASSERT_EQ(lexed.tokens.size(), 5u);
    EXPECT_EQ(lexed.tokens[0].firstLine, 0);
    EXPECT_EQ(lexed.tokens[0].firstColumn, 1);
    EXPECT_EQ(lexed.tokens[1].text, "bb");
    EXPECT_EQ(lexed.tokens[1].firstLine, 1);
    EXPECT_EQ(lexed.tokens[1].firstColumn, 4);  // a tab moves to the next multiple of four
    EXPECT_EQ(lexed.tokens[1].lastColumn, 5);
    EXPECT_EQ(lexed.tokens[1].leadingText, "\n\t");
    EXPECT_EQ(lexed.tokens[2].leadingText, " /*c*/ ");
    EXPECT_EQ(lexed.tokens[2].firstColumn, 13);
    EXPECT_EQ(lexed.tokens[2].lastColumn, 14);  // a double-byte character takes two columns
    EXPECT_EQ(lexed.tokens[3].firstColumn, 15);
    EXPECT_EQ(lexed.tokens[4].kind, kTokenEndOfFile);
}

}  // namespace
}  // namespace zibocompiler
