// Cuts the Shift-JIS text of one script source file into tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zibocompiler {

// Token kinds; the negative ones end tokenizing, -3 normally and the others as errors.
enum ETokenKind : int32_t {
    kTokenNewLineInLiteral = -7,
    kTokenInvalidCharacter = -6,
    kTokenUnknownEscape = -5,
    kTokenTooLong = -4,
    kTokenEndOfFile = -3,
    kTokenEndOfFileInLiteral = -2,
    kTokenIdentifier = 1,
    kTokenIntegerLiteral = 2,
    kTokenFloatingLiteral = 3,
    kTokenStringLiteral = 4,
    kTokenCharacterLiteral = 5,
    // 6 to 59 are the operators and punctuators, in the order of the lexer's table.
    kTokenFirstOperator = 6,
    kTokenLastOperator = 59,
};

struct SToken {
    int32_t kind = kTokenEndOfFile;
    // A literal's contents as written: a string without its quotes, escapes resolved; a number
    // without its "f" suffix.
    std::string text;
    // Columns count from 1 (a tab moves to the next multiple of four, a double-byte character
    // takes two); lines count from 0.
    int32_t firstColumn = 0;
    int32_t firstLine = 0;
    int32_t lastColumn = 0;
    int32_t lastLine = 0;
    std::string leadingText;  // blanks and comments skipped just before the token
};

class CZiboLexer {
public:
    // Identifiers and numbers may be this long; string contents one byte less.
    static constexpr size_t kMaxTokenLength = 2048;

    CZiboLexer(const uint8_t* source, size_t size);

    // Appends tokens up to and including the end-of-file token; false when the scanner meets
    // an error kind, whose token is then kept apart in GetErrorToken.
    bool Tokenize();

    const std::vector<SToken>& GetTokens() const { return m_tokens; }
    const SToken& GetErrorToken() const { return m_errorToken; }

    // The kind of an operator text, or 0 when the text is no operator.
    static int32_t FindOperatorKind(const std::string& text);

private:
    SToken Scan();
    void SkipBlanksAndComments(std::string& leadingText);
    void SkipBlockComment(std::string& leadingText);
    void SkipToEndOfLine(std::string& leadingText);
    int32_t ScanIdentifier(std::string& text);
    int32_t ScanNumber(std::string& text);
    int32_t ScanLiteral(std::string& text);
    int32_t ScanOperator(std::string& text);

    int Peek(size_t offset = 0) const;
    bool IsAtLineStart() const;
    // Moves over one byte and keeps the column; a line feed starts a new line.
    void Advance();
    void AdvancePair();

    const uint8_t* m_source;
    size_t m_size;
    size_t m_position = 0;
    int32_t m_line = 0;
    int32_t m_column = 1;
    std::vector<SToken> m_tokens;
    SToken m_errorToken;
};

}  // namespace zibocompiler
