// A "break" statement, optionally with an expression.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolConstantExpression;

// Node for a break statement. A null expression means a plain "break", and EmitVCode then writes
// only the Begin and End pair.
class CSymbolBreakStatement : public CZiboSymbol {
public:
    explicit CSymbolBreakStatement(CSymbolPtr<CSymbolConstantExpression> constantExpression);
    ~CSymbolBreakStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;
    // May return null.
    const CSymbolPtr<CSymbolConstantExpression>& GetConstantExpression() const
    {
        return m_constantExpression;
    }

private:
    CSymbolPtr<CSymbolConstantExpression> m_constantExpression;
};

}  // namespace zibocompiler
