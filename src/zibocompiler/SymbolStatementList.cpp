/*
 * Writes a block's statements between StatementListBegin and StatementListEnd, in the order
 * AddStatement received them; an empty list writes just the two markers.
 */
#include "zibocompiler/SymbolStatementList.h"

#include "zibocompiler/SymbolStatement.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolStatementList::~CSymbolStatementList() = default;

void CSymbolStatementList::AddStatement(CSymbolPtr<CSymbolStatement> statement)
{
    m_statements.push_back(std::move(statement));
}

bool CSymbolStatementList::EmitVCode(CVCodeList& codes) const
{
    codes.Add("StatementListBegin");
    for (const auto& symbol : m_statements) {
        // Stops at the first null or failing statement, leaving no end marker.
        if (!symbol || !symbol->EmitVCode(codes)) return false;
    }
    codes.Add("StatementListEnd");
    return true;
}

}  // namespace zibocompiler
