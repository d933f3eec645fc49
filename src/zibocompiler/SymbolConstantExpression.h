// An expression in the place of a constant (case labels, break and continue).
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolExpression;

class CSymbolConstantExpression : public CZiboSymbol {
public:
    explicit CSymbolConstantExpression(CSymbolPtr<CSymbolExpression> expression);
    ~CSymbolConstantExpression() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolExpression>& GetExpression() const { return m_expression; }

private:
    CSymbolPtr<CSymbolExpression> m_expression;
};

}  // namespace zibocompiler
