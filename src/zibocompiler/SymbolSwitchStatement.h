// A "switch" statement.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolExpression;
class CSymbolStatement;

// A switch over one expression with one body statement; the case labels sit inside that body as
// keyword statements rather than as members here.
class CSymbolSwitchStatement : public CZiboSymbol {
public:
    CSymbolSwitchStatement(CSymbolPtr<CSymbolExpression> expression,
                           CSymbolPtr<CSymbolStatement> body);
    ~CSymbolSwitchStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolExpression>& GetExpression() const { return m_expression; }
    const CSymbolPtr<CSymbolStatement>& GetBody() const { return m_body; }

private:
    // Written before the body, so its codes come ahead of every case label's codes.
    CSymbolPtr<CSymbolExpression> m_expression;
    CSymbolPtr<CSymbolStatement> m_body;
};

}  // namespace zibocompiler
