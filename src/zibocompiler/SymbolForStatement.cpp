/*
 * Emits a for loop as a bracketed sequence. Each of the three header expressions sits inside its
 * own begin/end pair, followed by the body's codes and then ForStatementEnd.
 */
#include "zibocompiler/SymbolForStatement.h"

#include "zibocompiler/SymbolExpression.h"
#include "zibocompiler/SymbolStatement.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolForStatement::CSymbolForStatement(CSymbolPtr<CSymbolExpression> initialExpression,
                                         CSymbolPtr<CSymbolExpression> testExpression,
                                         CSymbolPtr<CSymbolExpression> incrementExpression,
                                         CSymbolPtr<CSymbolStatement> body)
    : m_initialExpression(std::move(initialExpression)),
      m_testExpression(std::move(testExpression)),
      m_incrementExpression(std::move(incrementExpression)),
      m_body(std::move(body))
{
}

CSymbolForStatement::~CSymbolForStatement() = default;

bool CSymbolForStatement::EmitVCode(CVCodeList& codes) const
{
    codes.Add("ForStatementBegin");
    codes.Add("ForStatementInitializeExpressionBegin");
    // The pair is added even when the expression is missing, so "for(;;)" gives three Begin/End
    // pairs with nothing between them.
    if (m_initialExpression && !m_initialExpression->EmitVCode(codes)) return false;
    codes.Add("ForStatementInitializeExpressionEnd");
    codes.Add("ForStatementTestExpressionBegin");
    if (m_testExpression && !m_testExpression->EmitVCode(codes)) return false;
    codes.Add("ForStatementTestExpressionEnd");
    codes.Add("ForStatementIncrementExpressionBegin");
    if (m_incrementExpression && !m_incrementExpression->EmitVCode(codes)) return false;
    codes.Add("ForStatementIncrementExpressionEnd");
    // Unlike the header parts, the body is required; a null body fails the emit after the header
    // codes have been added.
    if (!m_body || !m_body->EmitVCode(codes)) return false;
    codes.Add("ForStatementEnd");
    return true;
}

}  // namespace zibocompiler
