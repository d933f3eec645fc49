/*
 * Wraps the node of one statement kind between StatementBegin and StatementEnd. The wrapped node
 * is required, and a null or failing one returns false.
 */
#include "zibocompiler/SymbolStatement.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolStatement::CSymbolStatement(CSymbolPtr<CZiboSymbol> statement)
    : m_statement(std::move(statement))
{
}

CSymbolStatement::~CSymbolStatement() = default;

bool CSymbolStatement::EmitVCode(CVCodeList& codes) const
{
    codes.Add("StatementBegin");
    if (!m_statement || !m_statement->EmitVCode(codes)) return false;
    codes.Add("StatementEnd");
    return true;
}

}  // namespace zibocompiler
