/*
 * Finds the string literals in C++ sources that reach the user. CFileScan tokenizes one file in a
 * single pass. It records each literal, with adjacent pieces joined, along with its line range and
 * whether it sits inside a call to a display function or is marked by a "shown" comment. It also
 * records the constants that assignment statements define and the identifiers passed to display
 * calls. AddFile stores each file's result, and GetShownTexts, called once every file is added,
 * resolves those identifiers to the constants' literals and splits each shown literal at line
 * feeds into pieces that hold non-ASCII bytes. Literal bytes are kept in code page 932, the
 * encoding of the language file.
 */
#include "SourceTextScanner.h"

#include "foundation/TextConvert.h"

#include <algorithm>
#include <cstdint>

namespace test {
namespace {

// An open parenthesis right after one of these names starts a display call. Literals anywhere
// inside it, nested calls included, count as shown.
const std::set<std::string> kDisplayFunctions = {"Translate", "ShowNotification", "ShowError",
                                                 "ShowErrorBox", "ShowPage"};

// ASCII only, so bytes at or above 0x80 outside literals never start an identifier and fall
// through to Punctuation.
bool IsIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierChar(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    // Called only after IsHexDigit. OR-ing with 0x20 lowercases A to F, so 'B' becomes 'b' and
    // gives 11.
    return (c | 0x20) - 'a' + 10;
}

// Collects the bytes of one literal: raw source bytes are UTF-8 and become code page 932;
// escaped bytes are kept as they are.
class CLiteralBytes {
public:
    // Raw bytes are buffered so that a UTF-8 sequence is converted as a whole. AddEscaped flushes
    // first so the order is kept: "a\x41b" yields 'a', 0x41, 'b'.
    void AddRaw(char c) { m_raw.push_back(c); }
    void AddEscaped(uint8_t byte)
    {
        FlushRaw();
        m_bytes.push_back(static_cast<char>(byte));
    }
    // Encodes the code point as UTF-8 into the raw buffer, so it is converted to code page 932
    // along with its neighbours. For example, U+3042 takes the three-byte branch and gives E3 81
    // 82.
    void AddCodePoint(uint32_t code)
    {
        std::string utf8;
        if (code < 0x80) {
            utf8.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        m_raw += utf8;
    }
    std::string Take()
    {
        FlushRaw();
        return std::move(m_bytes);
    }

private:
    // A buffer that is pure ASCII is appended unchanged. If it holds any other byte, the whole
    // buffer goes through Utf8ToCp932.
    void FlushRaw()
    {
        bool isAscii = std::all_of(m_raw.begin(), m_raw.end(),
                                   [](char c) { return static_cast<uint8_t>(c) < 0x80; });
        m_bytes += isAscii ? m_raw : text::Utf8ToCp932(m_raw);
        m_raw.clear();
    }

    std::string m_raw;
    std::string m_bytes;
};

// The kind of the previous token. Character literals are also recorded as Number, so that they
// never count as a name before '(' or '='.
enum class ETokenKind { None, Identifier, Literal, Number, CloseBracket, Punctuation };

// One pass over one file: a small C++ tokenizer that knows comments, literals and parentheses,
// which is all the rules above need.
class CFileScan {
public:
    explicit CFileScan(const std::string& source) : m_source(source) {}

    void Run(SSourceFile& file)
    {
        while (m_pos < m_source.size()) {
            char c = m_source[m_pos];
            if (c == '\n') {
                ++m_line;
                ++m_pos;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_pos;
            } else if (c == '/' && Peek(1) == '/') {
                LineComment();
            } else if (c == '/' && Peek(1) == '*') {
                BlockComment();
            } else if (c == '"') {
                StringLiteral(file, false);
            } else if (c == '\'') {
                Flush(file);
                CharLiteral();
                Token(ETokenKind::Number, "");
            } else if (IsIdentifierStart(c)) {
                Identifier(file);
            } else if ((c >= '0' && c <= '9') || (c == '.' && Peek(1) >= '0' && Peek(1) <= '9')) {
                Flush(file);
                Number();
                Token(ETokenKind::Number, "");
            } else {
                Flush(file);
                Punctuation(file, c);
                ++m_pos;
            }
        }
        // Keeps a literal that ends the file.
        Flush(file);
        // Marker lines are only complete once the whole file is scanned, since a trailing comment
        // comes after the literal on its line. A literal is marked if it starts or ends on such a
        // line.
        for (SSourceLiteral& literal : file.literals) {
            if (m_markerLines.count(literal.line) != 0 ||
                m_markerLines.count(literal.endLine) != 0) {
                literal.isMarked = true;
            }
        }
    }

private:
    char Peek(size_t offset) const
    {
        // Returns '\0' past the end, so lookahead at the end of the file matches nothing.
        return m_pos + offset < m_source.size() ? m_source[m_pos + offset] : '\0';
    }

    // True if any open parenthesis is a display call, so ShowError(Foo("x")) still counts "x".
    bool IsInDisplayCall() const
    {
        return std::find(m_calls.begin(), m_calls.end(), true) != m_calls.end();
    }

    void Token(ETokenKind kind, std::string text)
    {
        m_previousKind = kind;
        m_previousText = std::move(text);
        m_lastTokenLine = m_line;
    }

    // The comment text must start with "shown" after any spaces and tabs, and must not continue
    // with an identifier character: "shown in the dialog" passes and "showner" does not. A
    // standalone comment marks the following literals up to ';'; a trailing comment marks literals
    // on its own line.
    void Marker(const std::string& comment, int line, bool isStandalone)
    {
        size_t start = comment.find_first_not_of(" \t");
        if (start == std::string::npos || comment.compare(start, 5, "shown") != 0) return;
        if (start + 5 < comment.size() && IsIdentifierChar(comment[start + 5])) return;
        if (isStandalone) {
            m_markUntilSemicolon = true;
        } else {
            m_markerLines.insert(line);
        }
    }

    void LineComment()
    {
        bool isStandalone = m_lastTokenLine != m_line;
        size_t end = m_source.find('\n', m_pos);
        if (end == std::string::npos) end = m_source.size();
        Marker(m_source.substr(m_pos + 2, end - m_pos - 2), m_line, isStandalone);
        m_pos = end;
    }

    // Lines inside the comment are counted, and the marker belongs to the comment's first line. An
    // unclosed comment runs to the end of the file.
    void BlockComment()
    {
        bool isStandalone = m_lastTokenLine != m_line;
        int startLine = m_line;
        size_t end = m_source.find("*/", m_pos + 2);
        if (end == std::string::npos) end = m_source.size();
        std::string comment = m_source.substr(m_pos + 2, end - m_pos - 2);
        m_line += static_cast<int>(std::count(comment.begin(), comment.end(), '\n'));
        Marker(comment, startLine, isStandalone);
        m_pos = std::min(end + 2, m_source.size());
    }

    // Skips to the closing quote, stepping over escapes two bytes at a time so that '\'' ends in
    // the right place. It also stops at a line feed, and the content is discarded.
    void CharLiteral()
    {
        ++m_pos;
        while (m_pos < m_source.size() && m_source[m_pos] != '\'' && m_source[m_pos] != '\n') {
            m_pos += m_source[m_pos] == '\\' ? 2 : 1;
        }
        if (m_pos < m_source.size() && m_source[m_pos] == '\'') ++m_pos;
    }

    // Keeps digits, letters, '.', the digit separator and a sign right after an exponent letter,
    // so "1'000" and "1e+5" are each one token.
    void Number()
    {
        while (m_pos < m_source.size()) {
            char c = m_source[m_pos];
            char before = m_pos > 0 ? m_source[m_pos - 1] : '\0';
            bool isExponentSign = (c == '+' || c == '-') && (before == 'e' || before == 'E' ||
                                                             before == 'p' || before == 'P');
            if (!IsIdentifierChar(c) && c != '.' && c != '\'' && !isExponentSign) break;
            ++m_pos;
        }
    }

    // A name that is immediately followed by a quote and is a literal prefix opens a string, and
    // names ending in R open a raw one. Any other name is a token, and inside a display call it is
    // recorded for later lookup unless it is itself a display function, so
    // ShowError(Translate(kStart)) records only kStart.
    void Identifier(SSourceFile& file)
    {
        size_t start = m_pos;
        while (m_pos < m_source.size() && IsIdentifierChar(m_source[m_pos])) ++m_pos;
        std::string name = m_source.substr(start, m_pos - start);
        if (m_pos < m_source.size() && m_source[m_pos] == '"') {
            static const std::set<std::string> kPrefixes = {"u8",  "u",  "U",  "L", "R",
                                                            "u8R", "uR", "UR", "LR"};
            if (kPrefixes.count(name) != 0) {
                StringLiteral(file, name.back() == 'R');
                return;
            }
        }
        Flush(file);
        if (IsInDisplayCall() && kDisplayFunctions.count(name) == 0) {
            file.displayIdentifiers.push_back(name);
        }
        Token(ETokenKind::Identifier, std::move(name));
    }

    // For a raw literal, the text between the quote and '(' forms the closing sequence: R"x(a)x"
    // ends at ")x\"". The first piece of a joined literal fixes its start line, its display flag
    // and its mark. Later pieces only add bytes and move endLine.
    void StringLiteral(SSourceFile& file, bool isRaw)
    {
        int startLine = m_line;
        CLiteralBytes bytes;
        ++m_pos;  // opening quote
        if (isRaw) {
            size_t open = m_source.find('(', m_pos);
            if (open == std::string::npos) open = m_source.size();
            std::string closing = ")" + m_source.substr(m_pos, open - m_pos) + "\"";
            size_t end = m_source.find(closing, open);
            if (end == std::string::npos) end = m_source.size();
            for (size_t i = open + 1; i < end; ++i) {
                if (m_source[i] == '\n') ++m_line;
                bytes.AddRaw(m_source[i]);
            }
            m_pos = std::min(end + closing.size(), m_source.size());
        } else {
            EscapedBody(bytes);
        }
        if (!m_hasPending) {
            m_pending = SSourceLiteral();
            m_pending.line = startLine;
            m_pending.isInDisplayCall = IsInDisplayCall();
            m_pending.isMarked = m_markUntilSemicolon;
            m_hasPending = true;
        }
        m_pending.bytes += bytes.Take();
        m_pending.endLine = m_line;
        Token(ETokenKind::Literal, "");
    }

    // Stops after a closing quote, or before an unescaped line feed so that Run still counts that
    // line.
    void EscapedBody(CLiteralBytes& bytes)
    {
        while (m_pos < m_source.size()) {
            char c = m_source[m_pos];
            if (c == '"') {
                ++m_pos;
                return;
            }
            if (c == '\n') return;  // unterminated: the line ends it
            if (c != '\\') {
                bytes.AddRaw(c);
                ++m_pos;
                continue;
            }
            char e = Peek(1);
            m_pos += 2;
            switch (e) {
                case 'n':
                    bytes.AddEscaped('\n');
                    break;
                case 't':
                    bytes.AddEscaped('\t');
                    break;
                case 'r':
                    bytes.AddEscaped('\r');
                    break;
                case 'a':
                    bytes.AddEscaped('\a');
                    break;
                case 'b':
                    bytes.AddEscaped('\b');
                    break;
                case 'f':
                    bytes.AddEscaped('\f');
                    break;
                case 'v':
                    bytes.AddEscaped('\v');
                    break;
                case '\n':
                    ++m_line;
                    break;  // line continuation
                // Takes every hex digit that follows; the value is cut to its low 8 bits by the
                // cast.
                case 'x': {
                    unsigned value = 0;
                    while (m_pos < m_source.size() && IsHexDigit(m_source[m_pos])) {
                        value = value * 16 + static_cast<unsigned>(HexValue(m_source[m_pos++]));
                    }
                    bytes.AddEscaped(static_cast<uint8_t>(value));
                    break;
                }
                case 'u':
                case 'U': {
                    uint32_t code = 0;
                    int digits = e == 'u' ? 4 : 8;
                    for (int i = 0;
                         i < digits && m_pos < m_source.size() && IsHexDigit(m_source[m_pos]);
                         ++i) {
                        code = code * 16 + static_cast<uint32_t>(HexValue(m_source[m_pos++]));
                    }
                    bytes.AddCodePoint(code);
                    break;
                }
                default:
                    // Reads up to three octal digits in all: "\101" gives 1*64 + 0*8 + 1 = 65.
                    if (e >= '0' && e <= '7') {
                        unsigned value = static_cast<unsigned>(e - '0');
                        for (int i = 0; i < 2 && m_pos < m_source.size() &&
                                        m_source[m_pos] >= '0' && m_source[m_pos] <= '7';
                             ++i) {
                            value = value * 8 + static_cast<unsigned>(m_source[m_pos++] - '0');
                        }
                        bytes.AddEscaped(static_cast<uint8_t>(value));
                    } else {
                        bytes.AddEscaped(static_cast<uint8_t>(e));  // \\ \" \' \?
                    }
            }
        }
    }

    // Moves the pending literal into the file. While a capture is active, the literal's index is
    // also added to that constant's list.
    void Flush(SSourceFile& file)
    {
        if (!m_hasPending) return;
        m_hasPending = false;
        file.literals.push_back(std::move(m_pending));
        if (m_isCapturing) file.constants[m_captureName].push_back(file.literals.size() - 1);
    }

    void Punctuation(SSourceFile& file, char c)
    {
        switch (c) {
            case '(':
                // Pushes whether this parenthesis opens a display call; only a display-function
                // name just before it makes it one.
                m_calls.push_back(m_previousKind == ETokenKind::Identifier &&
                                  kDisplayFunctions.count(m_previousText) != 0);
                break;
            case ')':
                // A ')' with no open parenthesis is ignored.
                if (!m_calls.empty()) m_calls.pop_back();
                break;
            case '[':
                // Remembers the array name, so that "kLabels[] = ..." can capture under kLabels.
                if (m_previousKind == ETokenKind::Identifier) m_bracketName = m_previousText;
                break;
            case ']':
                // The ']' token carries the array's name, which Assignment reads as the name being
                // assigned.
                Token(ETokenKind::CloseBracket, m_bracketName);
                return;
            case '+':
                m_plusName = m_previousKind == ETokenKind::Identifier ? m_previousText : "";
                break;
            case '=':
                Assignment();
                break;
            case ';':
                // Only a semicolon at the depth where the capture began, or shallower, ends it, so
                // a ';' inside parentheses does not.
                if (m_isCapturing && m_calls.size() <= m_captureDepth) m_isCapturing = false;
                m_markUntilSemicolon = false;
                break;
            default:
                break;
        }
        Token(ETokenKind::Punctuation, std::string(1, c));
    }

    // "name = ...", "name[...] = ..." and "name += ..." start a capture of the literals up to
    // the semicolon that ends the statement.
    void Assignment()
    {
        // '==', '!=', '<=' and '>=' are comparisons, not assignments. Compound forms other than
        // "+=", such as "-=", find a punctuation token before them and so get no name.
        char before = m_pos > 0 ? m_source[m_pos - 1] : '\0';
        if (Peek(1) == '=' || before == '=' || before == '!' || before == '<' || before == '>') {
            return;
        }
        std::string name;
        if (before == '+') {
            name = m_previousKind == ETokenKind::Punctuation ? m_plusName : "";
        } else if (m_previousKind == ETokenKind::Identifier ||
                   m_previousKind == ETokenKind::CloseBracket) {
            name = m_previousText;
        }
        // A second assignment inside a capture, for example within an initializer, does not
        // replace the constant being captured.
        if (name.empty() || m_isCapturing) return;
        m_isCapturing = true;
        m_captureName = name;
        m_captureDepth = m_calls.size();
    }

    // A reference: the source must outlive the scan, which AddFile ensures by running the scan
    // within one statement.
    const std::string& m_source;
    size_t m_pos = 0;
    int m_line = 1;
    // The line of the last token; a comment on any other line is standalone.
    int m_lastTokenLine = 0;
    ETokenKind m_previousKind = ETokenKind::None;
    // The kind and text of the last token, read when '(', '[', '+' or '=' needs the name that came
    // before it.
    std::string m_previousText;
    std::vector<bool> m_calls;  // per open parenthesis: is it a display call
    std::string m_bracketName;
    // The identifier before the last '+', used when the next character makes it "+=".
    std::string m_plusName;
    bool m_isCapturing = false;
    std::string m_captureName;
    // The number of open parentheses when the capture began.
    size_t m_captureDepth = 0;
    bool m_markUntilSemicolon = false;
    // Lines that carry a trailing "shown" comment, applied to literals after the scan.
    std::set<int> m_markerLines;
    bool m_hasPending = false;
    SSourceLiteral m_pending;  // joined from adjacent pieces ("a" "b") until another token
};

}  // namespace

// Each file is scanned at once and kept in the order added. GetShownTexts refers to files and
// literals by these indexes.
void CSourceTextScanner::AddFile(const std::string& name, const std::string& source)
{
    SSourceFile file;
    file.name = name;
    CFileScan(source).Run(file);
    m_files.push_back(std::move(file));
}

void CSourceTextScanner::ResolveIdentifier(const SSourceFile& file, const std::string& name,
                                           std::set<std::pair<size_t, size_t>>& shown) const
{
    // The file's index comes from its address, so the file must be an element of m_files.
    size_t self = static_cast<size_t>(&file - m_files.data());
    auto addFrom = [&](size_t fileIndex) {
        auto found = m_files[fileIndex].constants.find(name);
        if (found == m_files[fileIndex].constants.end()) return false;
        for (size_t literal : found->second) shown.emplace(fileIndex, literal);
        return true;
    };
    // The naming file's own constant takes precedence. Only when the name has no constant there
    // does every other file that defines it contribute, so a name defined in two other files
    // brings in both.
    if (addFrom(self)) return;
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (i != self) addFrom(i);
    }
}

std::vector<SShownText> CSourceTextScanner::GetShownTexts() const
{
    // The set counts each literal once, even when it is both inside a call and named through a
    // constant, and orders the results by file and then by literal.
    std::set<std::pair<size_t, size_t>> shown;  // file index, literal index
    for (size_t f = 0; f < m_files.size(); ++f) {
        const SSourceFile& file = m_files[f];
        for (size_t l = 0; l < file.literals.size(); ++l) {
            if (file.literals[l].isInDisplayCall || file.literals[l].isMarked) shown.emplace(f, l);
        }
        for (const std::string& name : file.displayIdentifiers)
            ResolveIdentifier(file, name, shown);
    }
    std::vector<SShownText> texts;
    for (const auto& [f, l] : shown) {
        const SSourceLiteral& literal = m_files[f].literals[l];
        std::string piece;
        // A piece is reported only if it has a byte at or above 0x80, so an ASCII piece such as
        // "%s" is dropped. Every piece reports the literal's start line.
        auto emit = [&]() {
            bool isJapanese = std::any_of(piece.begin(), piece.end(),
                                          [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
            if (isJapanese) texts.push_back({m_files[f].name, literal.line, piece});
            piece.clear();
        };
        for (char c : literal.bytes) {
            // Carriage returns are dropped, and a line feed ends a piece: "A\nB" gives "A" and
            // "B".
            if (c == '\r') continue;
            if (c == '\n') {
                emit();
            } else {
                piece.push_back(c);
            }
        }
        emit();
    }
    return texts;
}

}  // namespace test
