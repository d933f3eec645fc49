// A "for" loop; each of its three expressions may be missing.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolExpression;
class CSymbolStatement;

// For loop node. Any of the three header expressions may be null, while EmitVCode requires the
// body.
class CSymbolForStatement : public CZiboSymbol {
public:
    // The arguments are in source order: initializer, test, increment, then body.
    CSymbolForStatement(CSymbolPtr<CSymbolExpression> initialExpression,
                        CSymbolPtr<CSymbolExpression> testExpression,
                        CSymbolPtr<CSymbolExpression> incrementExpression,
                        CSymbolPtr<CSymbolStatement> body);
    ~CSymbolForStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolExpression>& GetInitialExpression() const
    {
        return m_initialExpression;
    }
    const CSymbolPtr<CSymbolExpression>& GetTestExpression() const { return m_testExpression; }
    const CSymbolPtr<CSymbolExpression>& GetIncrementExpression() const
    {
        return m_incrementExpression;
    }
    const CSymbolPtr<CSymbolStatement>& GetBody() const { return m_body; }

private:
    // Null when the loop has no initializer; the same holds for the test and increment below.
    CSymbolPtr<CSymbolExpression> m_initialExpression;
    CSymbolPtr<CSymbolExpression> m_testExpression;
    CSymbolPtr<CSymbolExpression> m_incrementExpression;
    // Required: a null body makes EmitVCode return false.
    CSymbolPtr<CSymbolStatement> m_body;
};

}  // namespace zibocompiler
