// An ordered list of references on syntax-tree nodes, such as the arguments of a call.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <cstddef>
#include <vector>

namespace zibocompiler {

class CZiboSymbolList {
public:
    void Add(CSymbolPtr<CZiboSymbol> symbol) { m_symbols.push_back(std::move(symbol)); }
    size_t GetCount() const { return m_symbols.size(); }
    const CSymbolPtr<CZiboSymbol>& Get(size_t index) const { return m_symbols[index]; }

    // Emits every node in order.
    bool EmitVCode(CVCodeList& codes) const;

private:
    std::vector<CSymbolPtr<CZiboSymbol>> m_symbols;
};

}  // namespace zibocompiler
