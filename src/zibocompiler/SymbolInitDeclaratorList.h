// The names of one declaration, in order.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <vector>

namespace zibocompiler {

class CSymbolInitDeclarator;

class CSymbolInitDeclaratorList : public CZiboSymbol {
public:
    ~CSymbolInitDeclaratorList() override;

    bool EmitVCode(CVCodeList& codes) const override;
    void AddInitDeclarator(CSymbolPtr<CSymbolInitDeclarator> initDeclarator);
    const std::vector<CSymbolPtr<CSymbolInitDeclarator>>& GetInitDeclarators() const
    {
        return m_initDeclarators;
    }

private:
    // Owned init-declarators in the order AddInitDeclarator received them. EmitVCode walks them in
    // this order and fails on a null entry; an empty list still writes its begin and end markers.
    std::vector<CSymbolPtr<CSymbolInitDeclarator>> m_initDeclarators;
};

}  // namespace zibocompiler
