/*
 * Emits an expression statement, or the single ExpressionEmptyStatement code when there is no
 * expression.
 */
#include "zibocompiler/SymbolExpressionStatement.h"

#include "zibocompiler/SymbolExpression.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolExpressionStatement::CSymbolExpressionStatement(CSymbolPtr<CSymbolExpression> expression)
    : m_expression(std::move(expression))
{
}

CSymbolExpressionStatement::~CSymbolExpressionStatement() = default;

bool CSymbolExpressionStatement::EmitVCode(CVCodeList& codes) const
{
    // A null expression stands for ";" alone, and the emit succeeds with that one code.
    if (!m_expression) {
        codes.Add("ExpressionEmptyStatement");
        return true;
    }
    // Otherwise the expression's codes go between the statement's begin and end codes.
    codes.Add("ExpressionStatementBegin");
    if (!m_expression || !m_expression->EmitVCode(codes)) return false;
    codes.Add("ExpressionStatementEnd");
    return true;
}

}  // namespace zibocompiler
