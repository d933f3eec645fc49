/*
 * Writes one StringLiteral code whose value is the stored text, passed on unchanged; it never
 * fails.
 */
#include "zibocompiler/SymbolStringLiteral.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolStringLiteral::CSymbolStringLiteral(std::string text) : m_text(std::move(text)) {}

CSymbolStringLiteral::~CSymbolStringLiteral() = default;

bool CSymbolStringLiteral::EmitVCode(CVCodeList& codes) const
{
    codes.Add("StringLiteral", m_text);
    return true;
}

}  // namespace zibocompiler
