/*
 * Emits a case label as a begin code, then its constant expression's codes, then an end code.
 */
#include "zibocompiler/SymbolCaseStatement.h"

#include "zibocompiler/SymbolConstantExpression.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolCaseStatement::CSymbolCaseStatement(CSymbolPtr<CSymbolConstantExpression> constantExpression)
    : m_constantExpression(std::move(constantExpression))
{
}

CSymbolCaseStatement::~CSymbolCaseStatement() = default;

bool CSymbolCaseStatement::EmitVCode(CVCodeList& codes) const
{
    codes.Add("CaseStatementBegin");
    // A missing expression fails the whole emit and leaves the begin code already in the list.
    if (!m_constantExpression || !m_constantExpression->EmitVCode(codes)) return false;
    codes.Add("CaseStatementEnd");
    return true;
}

}  // namespace zibocompiler
