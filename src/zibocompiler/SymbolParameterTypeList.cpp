/*
 * Keeps parameter nodes in the order they were added, but EmitVCode writes nothing and returns
 * true, so they never reach the virtual codes.
 */
#include "zibocompiler/SymbolParameterTypeList.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolParameterTypeList::~CSymbolParameterTypeList() = default;

void CSymbolParameterTypeList::AddParameter(CSymbolPtr<CZiboSymbol> parameter)
{
    m_parameters.push_back(std::move(parameter));
}

bool CSymbolParameterTypeList::EmitVCode(CVCodeList& codes) const
{
    return true;
}

}  // namespace zibocompiler
