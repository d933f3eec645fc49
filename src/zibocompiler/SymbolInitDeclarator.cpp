/*
 * Emits one declared name with its optional initializer. Answers name and type queries by reaching
 * through the declarator to its identifier and type specifier.
 */
#include "zibocompiler/SymbolInitDeclarator.h"

#include "zibocompiler/SymbolDeclarator.h"
#include "zibocompiler/SymbolIdentifier.h"
#include "zibocompiler/SymbolTypeSpecifier.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolInitDeclarator::CSymbolInitDeclarator(CSymbolPtr<CSymbolDeclarator> declarator,
                                             CSymbolPtr<CZiboSymbol> initializer)
    : m_declarator(std::move(declarator)), m_initializer(std::move(initializer))
{
}

CSymbolInitDeclarator::~CSymbolInitDeclarator() = default;

bool CSymbolInitDeclarator::EmitVCode(CVCodeList& codes) const
{
    codes.Add("InitDeclaratorBegin");
    if (!m_declarator || !m_declarator->EmitVCode(codes)) return false;
    // The initializer is optional; without one, only the declarator's codes sit between the begin
    // and end codes.
    if (m_initializer && !m_initializer->EmitVCode(codes)) return false;
    codes.Add("InitDeclaratorEnd");
    return true;
}

const std::string& CSymbolInitDeclarator::GetName() const
{
    // Needs a non-null declarator and identifier; global object registration uses this name.
    return m_declarator->GetIdentifier()->GetName();
}

std::string CSymbolInitDeclarator::GetTypeName() const
{
    return m_declarator->GetTypeSpecifier()->GetTypeName();
}

}  // namespace zibocompiler
