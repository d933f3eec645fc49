/*
 * Emits a declarator as its identifier's code between DeclaratorBegin and DeclaratorEnd.
 */
#include "zibocompiler/SymbolDeclarator.h"

#include "zibocompiler/SymbolIdentifier.h"
#include "zibocompiler/SymbolTypeSpecifier.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolDeclarator::CSymbolDeclarator(CSymbolPtr<CSymbolTypeSpecifier> typeSpecifier,
                                     CSymbolPtr<CSymbolIdentifier> identifier)
    : m_typeSpecifier(std::move(typeSpecifier)), m_identifier(std::move(identifier))
{
}

CSymbolDeclarator::~CSymbolDeclarator() = default;

bool CSymbolDeclarator::EmitVCode(CVCodeList& codes) const
{
    codes.Add("DeclaratorBegin");
    // Only the identifier is emitted. The type specifier is not written to the codes here; it is
    // read by the init declarator's GetTypeName.
    if (!m_identifier || !m_identifier->EmitVCode(codes)) return false;
    codes.Add("DeclaratorEnd");
    return true;
}

}  // namespace zibocompiler
