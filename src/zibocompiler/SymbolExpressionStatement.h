// An expression evaluated for its effect, or the empty statement ";".
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolExpression;

class CSymbolExpressionStatement : public CZiboSymbol {
public:
    explicit CSymbolExpressionStatement(CSymbolPtr<CSymbolExpression> expression);
    ~CSymbolExpressionStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolExpression>& GetExpression() const { return m_expression; }

private:
    CSymbolPtr<CSymbolExpression> m_expression;
};

}  // namespace zibocompiler
