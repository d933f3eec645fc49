/*
 * Turns a buffer of Shift JIS source bytes into tokens. Tokenize calls Scan until it gets the
 * end-of-file token or an error. Each Scan first gathers the blanks and comments ahead of the
 * token into its leading text and records where the token starts. It then picks a scanner from the
 * first byte: digits, identifier bytes, quotes, or else the operator table. Advance and
 * AdvancePair are the only steps that move the position, and they keep the line and column counts
 * stored in each token.
 */
#include "zibocompiler/ZiboLexer.h"

#include "foundation/ShiftJis.h"

#include <array>
#include <string_view>

namespace zibocompiler {
namespace {

// Operators and punctuators; the kind of an entry is its position plus kTokenFirstOperator.
constexpr std::array<std::string_view, kTokenLastOperator - kTokenFirstOperator + 1> kOperators = {
    "(",  ")",  ",",  ".",  ":",  "::", ";",   "[",   "]",  "{",   "}",   "+",  "-",  "*",
    "/",  "%",  "&",  "|",  "^",  "<",  ">",   "!",   "=",  "~",   "?",   "+=", "-=", "*=",
    "/=", "%=", "&=", "|=", "^=", "<=", ">=",  "!=",  "==", "<<=", ">>=", "++", "--", "<<",
    ">>", "&&", "||", "@",  "#",  "<-", "===", "!==", "$",  "$$",  "##",  "<=>"};

bool IsAsciiLetter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}
bool IsHexDigit(int c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsBinaryDigit(int c)
{
    return c == '0' || c == '1';
}
// Shift JIS half-width katakana are single bytes, so they count as identifier letters and never
// start a pair.
bool IsHalfWidthKatakana(int c)
{
    return c >= 0xA1 && c <= 0xDF;
}
bool IsLeadByte(int c)
{
    // The c >= 0 test stops Peek's end-of-input -1 from being cast to a byte and taken for a lead
    // byte.
    return c >= 0 && sjis::IsLeadByte(static_cast<uint8_t>(c));
}

// The full-width space, a blank like the ASCII one.
bool IsFullWidthSpace(int first, int second)
{
    return first == 0x81 && second == 0x40;
}

}  // namespace

CZiboLexer::CZiboLexer(const uint8_t* source, size_t size) : m_source(source), m_size(size) {}

int32_t CZiboLexer::FindOperatorKind(const std::string& text)
{
    for (size_t i = 0; i < kOperators.size(); ++i) {
        if (kOperators[i] == text) return static_cast<int32_t>(i) + kTokenFirstOperator;
    }
    return 0;
}

bool CZiboLexer::Tokenize()
{
    for (;;) {
        SToken token = Scan();
        if (token.kind == kTokenEndOfFile) {
            m_tokens.push_back(std::move(token));
            return true;
        }
        // Negative kinds are errors. The bad token is kept in m_errorToken and not added, so on
        // failure m_tokens ends without an end-of-file token.
        if (token.kind < 0) {
            m_errorToken = std::move(token);
            return false;
        }
        m_tokens.push_back(std::move(token));
    }
}

int CZiboLexer::Peek(size_t offset) const
{
    size_t position = m_position + offset;
    // Past the end, Peek yields -1, which no byte test matches, so scanners can look ahead without
    // bounds checks.
    return position < m_size ? m_source[position] : -1;
}

bool CZiboLexer::IsAtLineStart() const
{
    return m_position == 0 || m_source[m_position - 1] == '\n';
}

void CZiboLexer::Advance()
{
    int c = Peek();
    if (c < 0) return;
    ++m_position;
    if (c == '\n') {
        ++m_line;
        m_column = 1;
    } else if (c == '\t') {
        // A tab moves to the next multiple of four: column 1 goes to 4, column 4 to 8, column 5 to
        // 8.
        m_column = (m_column / 4 + 1) * 4;
    } else {
        ++m_column;
    }
}

// Moves over a double-byte character as two columns, with no end or newline check; callers first
// confirm with Peek(1) that the second byte exists.
void CZiboLexer::AdvancePair()
{
    m_position += 2;
    m_column += 2;
}

SToken CZiboLexer::Scan()
{
    SToken token;
    // Blanks and comments before the token go into its leading text, and the start position is
    // taken only after them.
    SkipBlanksAndComments(token.leadingText);
    token.firstLine = m_line;
    token.firstColumn = m_column;
    int c = Peek();
    if (c < 0) {
        token.kind = kTokenEndOfFile;
    } else if (IsDigit(c)) {
        token.kind = ScanNumber(token.text);
    } else if (IsAsciiLetter(c) || c == '_' || IsHalfWidthKatakana(c) ||
               (IsLeadByte(c) && Peek(1) >= 0)) {
        token.kind = ScanIdentifier(token.text);
    } else if (c == '"' || c == '\'') {
        token.kind = ScanLiteral(token.text);
    } else {
        token.kind = ScanOperator(token.text);
    }
    token.lastLine = m_line;
    // m_column now stands one past the token, so this is the column of its last byte: "abc"
    // starting at column 5 leaves m_column at 8 and lastColumn at 7.
    token.lastColumn = m_column - 1;
    return token;
}

void CZiboLexer::SkipBlanksAndComments(std::string& leadingText)
{
    for (;;) {
        int c = Peek();
        if (c < 0) return;
        if (c == '.' && IsAtLineStart()) {
            SkipToEndOfLine(leadingText);
        } else if (c == '\t' || c == '\r' || c == ' ' || c == '\n') {
            leadingText += static_cast<char>(c);
            Advance();
        } else if (IsFullWidthSpace(c, Peek(1))) {
            leadingText.append(reinterpret_cast<const char*>(m_source + m_position), 2);
            AdvancePair();
        } else if (c == '/' && Peek(1) == '/') {
            SkipToEndOfLine(leadingText);
        } else if (c == '/' && Peek(1) == '*') {
            SkipBlockComment(leadingText);
        } else {
            return;
        }
    }
}

void CZiboLexer::SkipToEndOfLine(std::string& leadingText)
{
    // None of the bytes that end a comment can be the second byte of a double-byte
    // character, so comments are read byte by byte.
    while (Peek() >= 0 && Peek() != '\n') {
        leadingText += static_cast<char>(Peek());
        Advance();
    }
}

void CZiboLexer::SkipBlockComment(std::string& leadingText)
{
    int depth = 0;
    while (Peek() >= 0) {
        int c = Peek();
        int next = Peek(1);
        if (c == '/' && next == '*') {
            ++depth;
        } else if (c == '*' && next == '/') {
            --depth;
        } else if (c == '/' && next == '/') {
            SkipToEndOfLine(leadingText);
            continue;
        } else {
            leadingText += static_cast<char>(c);
            Advance();
            continue;
        }
        leadingText.append(reinterpret_cast<const char*>(m_source + m_position), 2);
        Advance();
        Advance();
        if (depth == 0) return;
    }
}

int32_t CZiboLexer::ScanIdentifier(std::string& text)
{
    for (;;) {
        int c = Peek();
        if (IsLeadByte(c)) {
            int second = Peek(1);
            if (second < 0 || IsFullWidthSpace(c, second)) break;
            text += static_cast<char>(c);
            text += static_cast<char>(second);
            AdvancePair();
        } else if (IsAsciiLetter(c) || c == '_' || IsHalfWidthKatakana(c) || IsDigit(c)) {
            text += static_cast<char>(c);
            Advance();
        } else {
            break;
        }
        if (text.size() > kMaxTokenLength) return kTokenTooLong;
    }
    return kTokenIdentifier;
}

int32_t CZiboLexer::ScanNumber(std::string& text)
{
    int prefix = Peek(1);
    bool (*isPrefixDigit)(int) = nullptr;
    // A radix prefix needs a valid digit right after it: "0x1F" is hex, but "0xg" scans as the
    // integer "0", leaving "xg" for the next token.
    if (Peek() == '0' && (prefix == 'x' || prefix == 'X') && IsHexDigit(Peek(2))) {
        isPrefixDigit = &IsHexDigit;
    } else if (Peek() == '0' && (prefix == 'b' || prefix == 'B') && IsBinaryDigit(Peek(2))) {
        isPrefixDigit = &IsBinaryDigit;
    }
    if (isPrefixDigit != nullptr) {
        text += static_cast<char>(Peek());
        text += static_cast<char>(Peek(1));
        Advance();
        Advance();
        // The prefix is kept in the text, and the digits stop at the first byte outside the radix,
        // so "0b12" gives "0b1" followed by a new number "2".
        while (isPrefixDigit(Peek())) {
            text += static_cast<char>(Peek());
            Advance();
            if (text.size() > kMaxTokenLength) return kTokenTooLong;
        }
        return kTokenIntegerLiteral;
    }

    bool hasPoint = false;
    bool hasExponent = false;
    for (;;) {
        int c = Peek();
        if (IsDigit(c)) {
            text += static_cast<char>(c);
            Advance();
        } else if (c == '.' && !hasPoint) {
            hasPoint = true;
            text += '.';
            Advance();
        } else if ((c == 'e' || c == 'E') && hasPoint && !hasExponent) {
            hasExponent = true;
            text += static_cast<char>(c);
            Advance();
            if (Peek() == '+' || Peek() == '-') {
                text += static_cast<char>(Peek());
                Advance();
            }
        } else {
            break;
        }
        if (text.size() > kMaxTokenLength) return kTokenTooLong;
    }
    // A trailing f or F is consumed but not kept in the text, and it makes the literal floating
    // even without a point: "3f" gives the floating literal "3".
    if (Peek() == 'f' || Peek() == 'F') {
        Advance();
        return kTokenFloatingLiteral;
    }
    return hasPoint ? kTokenFloatingLiteral : kTokenIntegerLiteral;
}

int32_t CZiboLexer::ScanLiteral(std::string& text)
{
    int quote = Peek();
    Advance();
    for (;;) {
        int c = Peek();
        if (c < 0) return kTokenEndOfFileInLiteral;
        if (c == quote) {
            Advance();
            break;
        }
        if (c == '\n') return kTokenNewLineInLiteral;
        // Escapes are resolved as they are read, so the text holds the resulting byte; any escape
        // other than the six listed is an error.
        if (c == '\\') {
            int escaped = Peek(1);
            if (escaped < 0) return kTokenEndOfFileInLiteral;
            switch (escaped) {
                case '"':
                case '\'':
                case '\\':
                    text += static_cast<char>(escaped);
                    break;
                case 'n':
                    text += '\n';
                    break;
                case 'r':
                    text += '\r';
                    break;
                case 't':
                    text += '\t';
                    break;
                default:
                    return kTokenUnknownEscape;
            }
            Advance();
            Advance();
        } else if (IsLeadByte(c)) {
            int second = Peek(1);
            if (second < 0) return kTokenEndOfFileInLiteral;
            text += static_cast<char>(c);
            text += static_cast<char>(second);
            AdvancePair();
        } else {
            text += static_cast<char>(c);
            Advance();
        }
        if (text.size() > kMaxTokenLength - 1) return kTokenTooLong;
    }
    // The opening quote sets the kind: double quotes give a string literal and single quotes a
    // character literal, and in both the text holds no quotes.
    return quote == '"' ? kTokenStringLiteral : kTokenCharacterLiteral;
}

int32_t CZiboLexer::ScanOperator(std::string& text)
{
    // Longest match first, trying three bytes, then two, then one, so "<<=" is one token rather
    // than "<<" and "=", and "<=>" wins over "<=".
    for (size_t length = 3; length >= 1; --length) {
        if (m_position + length > m_size) continue;
        std::string candidate(reinterpret_cast<const char*>(m_source + m_position), length);
        int32_t kind = FindOperatorKind(candidate);
        if (kind == 0) continue;
        text = std::move(candidate);
        for (size_t i = 0; i < length; ++i) Advance();
        return kind;
    }
    return kTokenInvalidCharacter;
}

}  // namespace zibocompiler
