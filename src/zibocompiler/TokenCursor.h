// A position in the token array of one source file, moved by the parser and put back when a
// rule fails. The array always ends with the end-of-file token, which the cursor never passes.
#pragma once

#include "zibocompiler/ZiboLexer.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace zibocompiler {

class CTokenCursor {
public:
    explicit CTokenCursor(const std::vector<SToken>& tokens) : m_tokens(tokens) {}

    size_t GetPosition() const { return m_position; }
    void SetPosition(size_t position) { m_position = position; }
    bool IsAtEnd() const { return Peek().kind == kTokenEndOfFile; }

    // The token `offset` places ahead; the end-of-file token beyond the end.
    const SToken& Peek(size_t offset = 0) const;
    // The current token; the cursor moves on unless it stands on the end of the file.
    const SToken& Next();

    bool IsIdentifier(size_t offset = 0) const { return Peek(offset).kind == kTokenIdentifier; }
    // An identifier token with that text (keywords are identifiers).
    bool IsKeyword(std::string_view keyword, size_t offset = 0) const;
    // An operator or punctuator token with that text.
    bool IsOperator(std::string_view text, size_t offset = 0) const;
    // Moves over the operator or keyword if it stands next; false otherwise.
    bool AcceptOperator(std::string_view text);
    bool AcceptKeyword(std::string_view keyword);

private:
    const std::vector<SToken>& m_tokens;
    size_t m_position = 0;
};

}  // namespace zibocompiler
