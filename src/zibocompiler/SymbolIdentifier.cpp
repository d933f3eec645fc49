/*
 * Emits a name as one Identifier code carrying the name, and never fails.
 */
#include "zibocompiler/SymbolIdentifier.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolIdentifier::CSymbolIdentifier(std::string name) : m_name(std::move(name)) {}

CSymbolIdentifier::~CSymbolIdentifier() = default;

bool CSymbolIdentifier::EmitVCode(CVCodeList& codes) const
{
    codes.Add("Identifier", m_name);
    return true;
}

}  // namespace zibocompiler
