/*
 * Wraps one expression's codes in ConstantExpressionBegin and ConstantExpressionEnd; nothing here
 * checks that the value is constant.
 */
#include "zibocompiler/SymbolConstantExpression.h"

#include "zibocompiler/SymbolExpression.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolConstantExpression::CSymbolConstantExpression(CSymbolPtr<CSymbolExpression> expression)
    : m_expression(std::move(expression))
{
}

CSymbolConstantExpression::~CSymbolConstantExpression() = default;

bool CSymbolConstantExpression::EmitVCode(CVCodeList& codes) const
{
    codes.Add("ConstantExpressionBegin");
    // A null expression is an error here, and in that case the end code is not added.
    if (!m_expression || !m_expression->EmitVCode(codes)) return false;
    codes.Add("ConstantExpressionEnd");
    return true;
}

}  // namespace zibocompiler
