/*
 * Writes an object declaration as ObjectDeclarationBegin, the type specifier's codes, the
 * init-declarator list's codes, then ObjectDeclarationEnd. Both children are required; a null or
 * failing one returns false and leaves the codes so far in the list.
 */
#include "zibocompiler/SymbolObjectDeclaration.h"

#include "zibocompiler/SymbolInitDeclaratorList.h"
#include "zibocompiler/SymbolTypeSpecifier.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolObjectDeclaration::CSymbolObjectDeclaration(
    CSymbolPtr<CSymbolTypeSpecifier> typeSpecifier,
    CSymbolPtr<CSymbolInitDeclaratorList> initDeclaratorList)
    : m_typeSpecifier(std::move(typeSpecifier)), m_initDeclaratorList(std::move(initDeclaratorList))
{
}

CSymbolObjectDeclaration::~CSymbolObjectDeclaration() = default;

bool CSymbolObjectDeclaration::EmitVCode(CVCodeList& codes) const
{
    codes.Add("ObjectDeclarationBegin");
    if (!m_typeSpecifier || !m_typeSpecifier->EmitVCode(codes)) return false;
    if (!m_initDeclaratorList || !m_initDeclaratorList->EmitVCode(codes)) return false;
    codes.Add("ObjectDeclarationEnd");
    return true;
}

}  // namespace zibocompiler
