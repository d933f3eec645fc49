/*
 * Emits a float literal as one FloatLiteral code carrying its stored text, so the text reaches the
 * codes unchanged.
 */
#include "zibocompiler/SymbolFloatLiteral.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolFloatLiteral::CSymbolFloatLiteral(std::string text) : m_text(std::move(text)) {}

CSymbolFloatLiteral::~CSymbolFloatLiteral() = default;

bool CSymbolFloatLiteral::EmitVCode(CVCodeList& codes) const
{
    codes.Add("FloatLiteral", m_text);
    return true;
}

}  // namespace zibocompiler
