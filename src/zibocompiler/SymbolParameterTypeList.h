// The parameter list of a function, which is always empty; it writes no code.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <vector>

namespace zibocompiler {

class CSymbolParameterTypeList : public CZiboSymbol {
public:
    ~CSymbolParameterTypeList() override;

    bool EmitVCode(CVCodeList& codes) const override;
    void AddParameter(CSymbolPtr<CZiboSymbol> parameter);
    const std::vector<CSymbolPtr<CZiboSymbol>>& GetParameters() const { return m_parameters; }

private:
    std::vector<CSymbolPtr<CZiboSymbol>> m_parameters;
};

}  // namespace zibocompiler
