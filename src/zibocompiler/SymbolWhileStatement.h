// A "while" loop.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolExpression;
class CSymbolStatement;

// A while loop holding its condition expression and one body statement, both owned and both needed
// by EmitVCode.
class CSymbolWhileStatement : public CZiboSymbol {
public:
    CSymbolWhileStatement(CSymbolPtr<CSymbolExpression> condition,
                          CSymbolPtr<CSymbolStatement> body);
    ~CSymbolWhileStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolExpression>& GetCondition() const { return m_condition; }
    const CSymbolPtr<CSymbolStatement>& GetBody() const { return m_body; }

private:
    // Written before the body, in source order.
    CSymbolPtr<CSymbolExpression> m_condition;
    CSymbolPtr<CSymbolStatement> m_body;
};

}  // namespace zibocompiler
