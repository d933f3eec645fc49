/*
 * Writes WhileStatementBegin, the condition's codes, the body statement's codes, then
 * WhileStatementEnd; only this nesting is written here, with no jumps or loop structure.
 */
#include "zibocompiler/SymbolWhileStatement.h"

#include "zibocompiler/SymbolExpression.h"
#include "zibocompiler/SymbolStatement.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolWhileStatement::CSymbolWhileStatement(CSymbolPtr<CSymbolExpression> condition,
                                             CSymbolPtr<CSymbolStatement> body)
    : m_condition(std::move(condition)), m_body(std::move(body))
{
}

CSymbolWhileStatement::~CSymbolWhileStatement() = default;

bool CSymbolWhileStatement::EmitVCode(CVCodeList& codes) const
{
    codes.Add("WhileStatementBegin");
    // The condition and the body are both required; a null or failing one returns false after the
    // begin marker.
    if (!m_condition || !m_condition->EmitVCode(codes)) return false;
    if (!m_body || !m_body->EmitVCode(codes)) return false;
    codes.Add("WhileStatementEnd");
    return true;
}

}  // namespace zibocompiler
