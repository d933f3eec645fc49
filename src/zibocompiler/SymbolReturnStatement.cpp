/*
 * Writes ReturnStatementBegin, the value expression's codes when there is one, then
 * ReturnStatementEnd; a bare return yields just the two markers.
 */
#include "zibocompiler/SymbolReturnStatement.h"

#include "zibocompiler/SymbolExpression.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolReturnStatement::CSymbolReturnStatement(CSymbolPtr<CSymbolExpression> expression)
    : m_expression(std::move(expression))
{
}

CSymbolReturnStatement::~CSymbolReturnStatement() = default;

bool CSymbolReturnStatement::EmitVCode(CVCodeList& codes) const
{
    codes.Add("ReturnStatementBegin");
    // Null means no value and is accepted; only a failing expression returns false.
    if (m_expression && !m_expression->EmitVCode(codes)) return false;
    codes.Add("ReturnStatementEnd");
    return true;
}

}  // namespace zibocompiler
