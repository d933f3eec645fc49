/*
 * Emits an expression as its tree's codes between ExpressionBegin and ExpressionEnd.
 */
#include "zibocompiler/SymbolExpression.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolExpression::CSymbolExpression(CSymbolPtr<CZiboSymbol> tree) : m_tree(std::move(tree)) {}

CSymbolExpression::~CSymbolExpression() = default;

bool CSymbolExpression::EmitVCode(CVCodeList& codes) const
{
    codes.Add("ExpressionBegin");
    // A null tree fails the emit after the begin code has been added.
    if (!m_tree || !m_tree->EmitVCode(codes)) return false;
    codes.Add("ExpressionEnd");
    return true;
}

}  // namespace zibocompiler
