/*
 * Writes nothing of its own: an object type's codes are exactly those of its element type, and a
 * null element type makes EmitVCode return false.
 */
#include "zibocompiler/SymbolObjectTypeSpecifier.h"

#include "zibocompiler/SymbolElementTypeSpecifier.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolObjectTypeSpecifier::CSymbolObjectTypeSpecifier(
    CSymbolPtr<CSymbolElementTypeSpecifier> elementTypeSpecifier)
    : m_elementTypeSpecifier(std::move(elementTypeSpecifier))
{
}

CSymbolObjectTypeSpecifier::~CSymbolObjectTypeSpecifier() = default;

bool CSymbolObjectTypeSpecifier::EmitVCode(CVCodeList& codes) const
{
    if (!m_elementTypeSpecifier || !m_elementTypeSpecifier->EmitVCode(codes)) return false;
    return true;
}

}  // namespace zibocompiler
