/*
 * Writes each external declaration in file order, with no markers around them, so an empty file
 * yields no codes.
 */
#include "zibocompiler/SymbolTranslationUnit.h"

#include "zibocompiler/SymbolExternalDeclaration.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolTranslationUnit::~CSymbolTranslationUnit() = default;

void CSymbolTranslationUnit::AddDeclaration(CSymbolPtr<CSymbolExternalDeclaration> declaration)
{
    m_declarations.push_back(std::move(declaration));
}

bool CSymbolTranslationUnit::EmitVCode(CVCodeList& codes) const
{
    // The first null or failing declaration returns false, and the earlier declarations' codes
    // stay in the list.
    for (const auto& symbol : m_declarations) {
        if (!symbol || !symbol->EmitVCode(codes)) return false;
    }
    return true;
}

}  // namespace zibocompiler
