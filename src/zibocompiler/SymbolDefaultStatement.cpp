/*
 * Emits the default label as one "DefaultStatement" code; having no children, its emit never
 * fails.
 */
#include "zibocompiler/SymbolDefaultStatement.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolDefaultStatement::~CSymbolDefaultStatement() = default;

bool CSymbolDefaultStatement::EmitVCode(CVCodeList& codes) const
{
    codes.Add("DefaultStatement");
    return true;
}

}  // namespace zibocompiler
