// A "continue" statement, optionally with an expression.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolConstantExpression;

// Continue statement whose constant expression may be null. EmitVCode always adds
// ContinueStatementBegin, and adds ContinueStatementEnd unless the expression fails, so a bare
// continue becomes just those two codes.
class CSymbolContinueStatement : public CZiboSymbol {
public:
    explicit CSymbolContinueStatement(CSymbolPtr<CSymbolConstantExpression> constantExpression);
    ~CSymbolContinueStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolConstantExpression>& GetConstantExpression() const
    {
        return m_constantExpression;
    }

private:
    CSymbolPtr<CSymbolConstantExpression> m_constantExpression;
};

}  // namespace zibocompiler
