/*
 * Walks a borrowed token array for the parser. Beyond the end, Peek repeats the last token, and
 * Next does not move off an end-of-file token, so lookahead at any offset stays in range. The
 * Accept forms consume a token only when both its kind and its text match.
 */
#include "zibocompiler/TokenCursor.h"

namespace zibocompiler {

const SToken& CTokenCursor::Peek(size_t offset) const
{
    // Returned only for an empty array, which has no last token to repeat; it is a
    // default-constructed token.
    static const SToken kEndOfFile;
    if (m_tokens.empty()) return kEndOfFile;
    size_t index = m_position + offset;
    return index < m_tokens.size() ? m_tokens[index] : m_tokens.back();
}

const SToken& CTokenCursor::Next()
{
    const SToken& token = Peek();
    if (token.kind != kTokenEndOfFile && m_position < m_tokens.size()) ++m_position;
    return token;
}

bool CTokenCursor::IsKeyword(std::string_view keyword, size_t offset) const
{
    const SToken& token = Peek(offset);
    return token.kind == kTokenIdentifier && token.text == keyword;
}

bool CTokenCursor::IsOperator(std::string_view text, size_t offset) const
{
    const SToken& token = Peek(offset);
    return token.kind >= kTokenFirstOperator && token.kind <= kTokenLastOperator &&
           token.text == text;
}

bool CTokenCursor::AcceptOperator(std::string_view text)
{
    if (!IsOperator(text)) return false;
    Next();
    return true;
}

bool CTokenCursor::AcceptKeyword(std::string_view keyword)
{
    if (!IsKeyword(keyword)) return false;
    Next();
    return true;
}

}  // namespace zibocompiler
