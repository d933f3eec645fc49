/*
 * Writes a break statement as a BreakStatementBegin and BreakStatementEnd pair with the optional
 * expression's codes between them. A null expression gives an empty pair.
 */
#include "zibocompiler/SymbolBreakStatement.h"

#include "zibocompiler/SymbolConstantExpression.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolBreakStatement::CSymbolBreakStatement(
    CSymbolPtr<CSymbolConstantExpression> constantExpression)
    : m_constantExpression(std::move(constantExpression))
{
}

CSymbolBreakStatement::~CSymbolBreakStatement() = default;

bool CSymbolBreakStatement::EmitVCode(CVCodeList& codes) const
{
    codes.Add("BreakStatementBegin");
    // On failure, BreakStatementBegin is already in the list.
    if (m_constantExpression && !m_constantExpression->EmitVCode(codes)) return false;
    codes.Add("BreakStatementEnd");
    return true;
}

}  // namespace zibocompiler
