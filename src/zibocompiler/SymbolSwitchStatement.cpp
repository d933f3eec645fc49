/*
 * Writes SwitchStatementBegin, the controlling expression's codes, the body statement's codes,
 * then SwitchStatementEnd. Case labels are not handled here; they are written as statements inside
 * the body.
 */
#include "zibocompiler/SymbolSwitchStatement.h"

#include "zibocompiler/SymbolExpression.h"
#include "zibocompiler/SymbolStatement.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolSwitchStatement::CSymbolSwitchStatement(CSymbolPtr<CSymbolExpression> expression,
                                               CSymbolPtr<CSymbolStatement> body)
    : m_expression(std::move(expression)), m_body(std::move(body))
{
}

CSymbolSwitchStatement::~CSymbolSwitchStatement() = default;

bool CSymbolSwitchStatement::EmitVCode(CVCodeList& codes) const
{
    codes.Add("SwitchStatementBegin");
    // The expression and the body are both required; a null or failing one returns false after the
    // begin marker.
    if (!m_expression || !m_expression->EmitVCode(codes)) return false;
    if (!m_body || !m_body->EmitVCode(codes)) return false;
    codes.Add("SwitchStatementEnd");
    return true;
}

}  // namespace zibocompiler
