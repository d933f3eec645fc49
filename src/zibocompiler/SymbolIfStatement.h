// An "if" statement with its optional else part and the two label numbers it was given.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <cstdint>

namespace zibocompiler {

class CSymbolExpression;
class CSymbolStatement;

// If statement node carrying two label numbers chosen by its caller; EmitVCode writes them as
// decimal text onto several of its codes.
class CSymbolIfStatement : public CZiboSymbol {
public:
    // The else statement may be null; the condition and then statement must be non-null for
    // EmitVCode to succeed.
    CSymbolIfStatement(int32_t elseLabelNumber, int32_t finishLabelNumber,
                       CSymbolPtr<CSymbolExpression> condition,
                       CSymbolPtr<CSymbolStatement> thenStatement,
                       CSymbolPtr<CSymbolStatement> elseStatement);
    ~CSymbolIfStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;

    int32_t GetElseLabelNumber() const { return m_elseLabelNumber; }
    int32_t GetFinishLabelNumber() const { return m_finishLabelNumber; }
    const CSymbolPtr<CSymbolExpression>& GetCondition() const { return m_condition; }
    const CSymbolPtr<CSymbolStatement>& GetThenStatement() const { return m_thenStatement; }
    const CSymbolPtr<CSymbolStatement>& GetElseStatement() const { return m_elseStatement; }

private:
    // Written only when there is an else part, on IfZeroToElse and ElseStatementBegin.
    int32_t m_elseLabelNumber;
    // Written on IfZeroToFinish (when there is no else part), IfFinish and IfStatementEnd.
    int32_t m_finishLabelNumber;
    CSymbolPtr<CSymbolExpression> m_condition;
    CSymbolPtr<CSymbolStatement> m_thenStatement;
    CSymbolPtr<CSymbolStatement> m_elseStatement;  // null without an else part
};

}  // namespace zibocompiler
