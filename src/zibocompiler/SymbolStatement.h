// One statement, wrapping the node of its kind.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolStatement : public CZiboSymbol {
public:
    explicit CSymbolStatement(CSymbolPtr<CZiboSymbol> statement);
    ~CSymbolStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CZiboSymbol>& GetStatement() const { return m_statement; }

private:
    CSymbolPtr<CZiboSymbol> m_statement;
};

}  // namespace zibocompiler
