/*
 * Writes InitDeclaratorListBegin, each init-declarator's codes in the order they were added, then
 * InitDeclaratorListEnd. A null entry or a failing child returns false at once, leaving the codes
 * already written without their end marker.
 */
#include "zibocompiler/SymbolInitDeclaratorList.h"

#include "zibocompiler/SymbolInitDeclarator.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolInitDeclaratorList::~CSymbolInitDeclaratorList() = default;

void CSymbolInitDeclaratorList::AddInitDeclarator(CSymbolPtr<CSymbolInitDeclarator> initDeclarator)
{
    m_initDeclarators.push_back(std::move(initDeclarator));
}

bool CSymbolInitDeclaratorList::EmitVCode(CVCodeList& codes) const
{
    codes.Add("InitDeclaratorListBegin");
    for (const auto& symbol : m_initDeclarators) {
        if (!symbol || !symbol->EmitVCode(codes)) return false;
    }
    codes.Add("InitDeclaratorListEnd");
    return true;
}

}  // namespace zibocompiler
