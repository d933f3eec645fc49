/*
 * Splits a byte range, either a file loaded into m_file or memory attached by the caller, into
 * identifiers, quoted strings, numbers and one-character symbols, skipping spaces and // comments
 * and counting line feeds in m_line. ReadToken dispatches on the first byte to the readers, which
 * end in Finish or Fail, so m_hasError tells a bad token from a clean end of input. Expect rewinds
 * to the start of a token it rejects, and the Read helpers convert a token to a number.
 */
#include "foundation/TokenFile.h"

#include "foundation/NumberText.h"
#include "foundation/ShiftJis.h"

#include <cstring>

namespace {

// Every control byte, including tab and line feed, and DEL count as space.
bool IsSpace(uint8_t byte) { return byte <= 0x20 || byte == 0x7F; }

bool IsIdentifierStart(uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '_' ||
           sjis::IsLeadByte(byte);
}

bool IsIdentifierPart(uint8_t byte)
{
    return IsIdentifierStart(byte) || (byte >= '0' && byte <= '9');
}

bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// strchr would match the terminating zero, so byte 0 is excluded explicitly.
bool IsSymbol(uint8_t byte) { return byte != 0 && std::strchr("()*+,/;=[]{}", byte) != nullptr; }

}  // namespace

bool CTokenFile::Open(std::string_view path)
{
    m_file.Clear();
    // Resetting first leaves an empty range rather than the old one when Load fails.
    Reset(nullptr, nullptr);
    if (!m_file.Load(path)) return false;
    const uint8_t* data = m_file.GetData();
    Reset(data, data + m_file.GetSize());
    return true;
}

void CTokenFile::AttachMemory(const uint8_t* begin, const uint8_t* end)
{
    m_file.Clear();
    Reset(begin, end);
}

void CTokenFile::Reset(const uint8_t* begin, const uint8_t* end)
{
    m_begin = begin;
    m_position = begin;
    m_tokenStart = begin;
    m_end = end;
    m_lastToken.clear();
    m_line = 0;
    m_tokenStartLine = 0;
    m_hasError = false;
    // Both null give a size of 0.
    m_dataSize = static_cast<uint32_t>(end - begin);
}

void CTokenFile::SkipComment()
{
    // Inside a comment a lead byte takes the byte after it along, so a second byte equal to a
    // line feed does not end the comment.
    while (m_position < m_end && *m_position != '\n') {
        m_position += (sjis::IsLeadByte(*m_position) && m_position + 1 < m_end) ? 2 : 1;
    }
    if (m_position < m_end) {
        ++m_position;
        ++m_line;
    }
}

void CTokenFile::SkipSpaceAndComments()
{
    while (m_position < m_end) {
        uint8_t byte = *m_position;
        if (IsSpace(byte)) {
            if (byte == '\n') ++m_line;
            ++m_position;
        } else if (byte == '/' && m_position + 1 < m_end && m_position[1] == '/') {
            SkipComment();
        } else {
            return;
        }
    }
}

bool CTokenFile::Fail(std::string& token)
{
    m_hasError = true;
    token.clear();
    return false;
}

bool CTokenFile::Finish(const uint8_t* start, const uint8_t* stop, std::string& token)
{
    // A token of kTokenBufferSize bytes or more is an error, not truncated.
    if (static_cast<size_t>(stop - start) >= kTokenBufferSize) return Fail(token);
    token.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(stop - start));
    m_lastToken = token;
    // A good token clears an error left by an earlier one.
    m_hasError = false;
    return true;
}

bool CTokenFile::ReadIdentifier(std::string& token)
{
    const uint8_t* start = m_position;
    while (m_position < m_end && IsIdentifierPart(*m_position)) {
        // A lead byte at the very end has no second byte; it ends the identifier alone.
        m_position += (sjis::IsLeadByte(*m_position) && m_position + 1 < m_end) ? 2 : 1;
    }
    return Finish(start, m_position, token);
}

bool CTokenFile::ReadQuoted(std::string& token)
{
    // The opening quote is skipped and the closing one left out, so "abc" in quotes yields abc.
    const uint8_t* start = ++m_position;
    while (m_position < m_end && *m_position != '"') {
        m_position += sjis::IsLeadByte(*m_position) ? 2 : 1;
    }
    if (m_position >= m_end) {
        m_position = m_end;
        return Fail(token);
    }
    const uint8_t* stop = m_position++;
    return Finish(start, stop, token);
}

bool CTokenFile::ReadNumber(std::string& token)
{
    // The first byte is taken unchecked so a leading '-' joins the digits; only one '.' is
    // accepted, so "1.2.3" reads as "1.2" and leaves the rest for the next read.
    const uint8_t* start = m_position++;
    bool sawPoint = false;
    while (m_position < m_end) {
        if (IsDigit(*m_position)) {
            ++m_position;
        } else if (*m_position == '.' && !sawPoint) {
            sawPoint = true;
            ++m_position;
        } else {
            break;
        }
    }
    return Finish(start, m_position, token);
}

bool CTokenFile::ReadToken(std::string& token)
{
    // The start is saved before spaces are skipped, so the rewind in Expect restores the spaces
    // and comments too.
    m_tokenStart = m_position;
    m_tokenStartLine = m_line;
    SkipSpaceAndComments();
    // End of input is false without an error; CSettingText::Parse uses HasError to tell it from a
    // bad token.
    if (m_position >= m_end) {
        m_hasError = false;
        token.clear();
        return false;
    }
    uint8_t first = *m_position;
    if (IsIdentifierStart(first)) return ReadIdentifier(token);
    if (first == '"') return ReadQuoted(token);
    if (first == '-' || IsDigit(first)) return ReadNumber(token);
    if (IsSymbol(first)) {
        ++m_position;
        return Finish(m_position - 1, m_position, token);
    }
    return Fail(token);
}

bool CTokenFile::Expect(std::string_view word)
{
    std::string token;
    if (ReadToken(token) && token == word) return true;
    m_position = m_tokenStart;
    m_line = m_tokenStartLine;
    return false;
}

bool CTokenFile::ReadInt(int32_t& value)
{
    std::string token;
    return ReadToken(token) && text::ParseInt(token, value);
}

bool CTokenFile::ReadUnsigned(uint32_t& value)
{
    std::string token;
    return ReadToken(token) && text::ParseUnsigned(token, value);
}

bool CTokenFile::ReadFloat(float& value)
{
    std::string token;
    if (!ReadToken(token)) return false;
    // Without a point the token goes through ParseInt, so "7" gives 7.0f.
    if (token.find('.') != std::string::npos) return text::ParseFloat(token, value);
    int32_t integer;
    if (!text::ParseInt(token, integer)) return false;
    value = static_cast<float>(integer);
    return true;
}

bool CTokenFile::ReadWord(std::string& word)
{
    word.clear();
    while (m_position < m_end) {
        uint8_t byte = *m_position;
        if (byte == '/' && m_position + 1 < m_end && m_position[1] == '/') {
            SkipComment();
            continue;
        }
        if (IsSpace(byte)) {
            if (byte == '\n') ++m_line;
            ++m_position;
            // The space or control byte that ends the word is consumed; a comment inside is
            // dropped and the word goes on after it, so "ab//x", a line feed, then "cd" reads
            // "abcd".
            break;
        }
        if (sjis::IsLeadByte(byte) && m_position + 1 < m_end) {
            word.append(reinterpret_cast<const char*>(m_position), 2);
            m_position += 2;
            continue;
        }
        word.push_back(static_cast<char>(byte));
        ++m_position;
    }
    return true;
}

bool CTokenFile::SkipPast(uint8_t byte)
{
    while (m_position < m_end) {
        uint8_t current = *m_position;
        if (current == '/' && m_position + 1 < m_end && m_position[1] == '/') {
            SkipComment();
            continue;
        }
        if (current == '\n') ++m_line;
        ++m_position;
        // The matched byte is consumed too, and bytes inside // comments never match.
        if (current == byte) return true;
    }
    return false;
}
