/*
 * Builds an element type from either a built-in type or a struct specifier, and emits the codes of
 * whichever one was given.
 */
#include "zibocompiler/SymbolElementTypeSpecifier.h"

#include "zibocompiler/SymbolBuiltinType.h"
#include "zibocompiler/SymbolStructSpecifier.h"

namespace zibocompiler {

// Reads the name through m_builtinType after the move. This works because that member is declared,
// and so initialized, before m_typeName. The argument must be non-null.
CSymbolElementTypeSpecifier::CSymbolElementTypeSpecifier(CSymbolPtr<CSymbolBuiltinType> builtinType)
    : m_builtinType(std::move(builtinType)), m_typeName(m_builtinType->GetName())
{
}

CSymbolElementTypeSpecifier::CSymbolElementTypeSpecifier(
    CSymbolPtr<CSymbolStructSpecifier> structSpecifier)
    : m_structSpecifier(std::move(structSpecifier))
{
}

CSymbolElementTypeSpecifier::~CSymbolElementTypeSpecifier() = default;

bool CSymbolElementTypeSpecifier::EmitVCode(CVCodeList& codes) const
{
    if (m_builtinType) return m_builtinType->EmitVCode(codes);
    if (m_structSpecifier) return m_structSpecifier->EmitVCode(codes);
    // Reached only when both pointers are null.
    return false;
}

}  // namespace zibocompiler
