// A "case" label inside a switch body.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolConstantExpression;

// Holds the constant expression after "case". EmitVCode wraps the expression's codes between
// CaseStatementBegin and CaseStatementEnd, and fails when the expression is missing or its own
// emit fails.
class CSymbolCaseStatement : public CZiboSymbol {
public:
    explicit CSymbolCaseStatement(CSymbolPtr<CSymbolConstantExpression> constantExpression);
    ~CSymbolCaseStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolConstantExpression>& GetConstantExpression() const
    {
        return m_constantExpression;
    }

private:
    CSymbolPtr<CSymbolConstantExpression> m_constantExpression;
};

}  // namespace zibocompiler
