/*
 * Emits a global object declaration as its type's codes followed by its init declarator list's
 * codes. Also registers each declared name with a global object manager.
 */
#include "zibocompiler/SymbolGlobalObjectDeclaration.h"

#include "zibocompiler/GlobalObjectManager.h"
#include "zibocompiler/SymbolInitDeclarator.h"
#include "zibocompiler/SymbolInitDeclaratorList.h"
#include "zibocompiler/SymbolTypeSpecifier.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolGlobalObjectDeclaration::CSymbolGlobalObjectDeclaration(
    CSymbolPtr<CSymbolTypeSpecifier> typeSpecifier,
    CSymbolPtr<CSymbolInitDeclaratorList> initDeclaratorList)
    : m_typeSpecifier(std::move(typeSpecifier)), m_initDeclaratorList(std::move(initDeclaratorList))
{
}

CSymbolGlobalObjectDeclaration::~CSymbolGlobalObjectDeclaration() = default;

bool CSymbolGlobalObjectDeclaration::EmitVCode(CVCodeList& codes) const
{
    // Both parts are checked before any code is added, so a failed check leaves the list
    // unchanged.
    if (!m_typeSpecifier || !m_initDeclaratorList) return false;
    codes.Add("GlobalObjectDeclarationBegin");
    if (!m_typeSpecifier->EmitVCode(codes)) return false;
    if (!m_initDeclaratorList->EmitVCode(codes)) return false;
    codes.Add("GlobalObjectDeclarationEnd");
    return true;
}

bool CSymbolGlobalObjectDeclaration::CollectGlobalObjects(CGlobalObjectManager& manager) const
{
    // Registration follows declaration order. When a name is refused, the names before it stay
    // registered and the rest are not tried: for "a, b, c" with b taken, only a is registered.
    for (const CSymbolPtr<CSymbolInitDeclarator>& declarator :
         m_initDeclaratorList->GetInitDeclarators()) {
        if (!manager.Register(declarator->GetName(), declarator)) return false;
    }
    return true;
}

}  // namespace zibocompiler
