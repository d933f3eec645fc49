// A block in braces; an empty pair of braces has no statement list.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolStatementList;

class CSymbolCompoundStatement : public CZiboSymbol {
public:
    explicit CSymbolCompoundStatement(CSymbolPtr<CSymbolStatementList> statementList);
    ~CSymbolCompoundStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolStatementList>& GetStatementList() const { return m_statementList; }

private:
    CSymbolPtr<CSymbolStatementList> m_statementList;
};

}  // namespace zibocompiler
