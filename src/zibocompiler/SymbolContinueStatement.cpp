/*
 * Emits a continue statement as begin and end codes, with the codes of its optional constant
 * expression between them.
 */
#include "zibocompiler/SymbolContinueStatement.h"

#include "zibocompiler/SymbolConstantExpression.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolContinueStatement::CSymbolContinueStatement(
    CSymbolPtr<CSymbolConstantExpression> constantExpression)
    : m_constantExpression(std::move(constantExpression))
{
}

CSymbolContinueStatement::~CSymbolContinueStatement() = default;

bool CSymbolContinueStatement::EmitVCode(CVCodeList& codes) const
{
    codes.Add("ContinueStatementBegin");
    // A null expression means a bare "continue"; only a failing expression makes the emit return
    // false.
    if (m_constantExpression && !m_constantExpression->EmitVCode(codes)) return false;
    codes.Add("ContinueStatementEnd");
    return true;
}

}  // namespace zibocompiler
