/*
 * Emission stops at the first empty reference or failing node and returns false, keeping any codes
 * already appended.
 */
#include "zibocompiler/ZiboSymbolList.h"

namespace zibocompiler {

bool CZiboSymbolList::EmitVCode(CVCodeList& codes) const
{
    for (const CSymbolPtr<CZiboSymbol>& symbol : m_symbols) {
        if (!symbol || !symbol->EmitVCode(codes)) return false;
    }
    return true;
}

}  // namespace zibocompiler
