// A "return" statement, with or without a value.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolExpression;

class CSymbolReturnStatement : public CZiboSymbol {
public:
    explicit CSymbolReturnStatement(CSymbolPtr<CSymbolExpression> expression);
    ~CSymbolReturnStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolExpression>& GetExpression() const { return m_expression; }

private:
    CSymbolPtr<CSymbolExpression> m_expression;
};

}  // namespace zibocompiler
