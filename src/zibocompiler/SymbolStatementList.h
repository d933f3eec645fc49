// The statements of a block, in order.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <vector>

namespace zibocompiler {

class CSymbolStatement;

class CSymbolStatementList : public CZiboSymbol {
public:
    ~CSymbolStatementList() override;

    bool EmitVCode(CVCodeList& codes) const override;
    void AddStatement(CSymbolPtr<CSymbolStatement> statement);
    const std::vector<CSymbolPtr<CSymbolStatement>>& GetStatements() const { return m_statements; }

private:
    // Owned statements in insertion order. Each is a CSymbolStatement, so every one is written
    // inside its own StatementBegin and StatementEnd pair.
    std::vector<CSymbolPtr<CSymbolStatement>> m_statements;
};

}  // namespace zibocompiler
