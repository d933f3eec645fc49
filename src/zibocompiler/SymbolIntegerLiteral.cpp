/*
 * Writes the literal as one IntegerLiteral code whose value is the text as written, with no
 * parsing or range check, so it never fails.
 */
#include "zibocompiler/SymbolIntegerLiteral.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolIntegerLiteral::CSymbolIntegerLiteral(std::string text) : m_text(std::move(text)) {}

CSymbolIntegerLiteral::~CSymbolIntegerLiteral() = default;

bool CSymbolIntegerLiteral::EmitVCode(CVCodeList& codes) const
{
    codes.Add("IntegerLiteral", m_text);
    return true;
}

}  // namespace zibocompiler
