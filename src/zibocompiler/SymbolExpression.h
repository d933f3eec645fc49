// The root of one expression tree as a statement or condition takes it.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolExpression : public CZiboSymbol {
public:
    explicit CSymbolExpression(CSymbolPtr<CZiboSymbol> tree);
    ~CSymbolExpression() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CZiboSymbol>& GetTree() const { return m_tree; }

private:
    CSymbolPtr<CZiboSymbol> m_tree;
};

}  // namespace zibocompiler
