/*
 * Emits a block as begin and end codes around the codes of its statement list.
 */
#include "zibocompiler/SymbolCompoundStatement.h"

#include "zibocompiler/SymbolStatementList.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolCompoundStatement::CSymbolCompoundStatement(CSymbolPtr<CSymbolStatementList> statementList)
    : m_statementList(std::move(statementList))
{
}

CSymbolCompoundStatement::~CSymbolCompoundStatement() = default;

bool CSymbolCompoundStatement::EmitVCode(CVCodeList& codes) const
{
    codes.Add("CompoundStatementBegin");
    // Unlike a case label, a null list is allowed here, so "{}" emits just the two codes.
    if (m_statementList && !m_statementList->EmitVCode(codes)) return false;
    codes.Add("CompoundStatementEnd");
    return true;
}

}  // namespace zibocompiler
