// A declaration of objects inside a function.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolInitDeclaratorList;
class CSymbolTypeSpecifier;

// One type specifier followed by a list of names, so a single declaration can name several objects
// of that type. Both children are owned, and both must be set for EmitVCode to succeed.
class CSymbolObjectDeclaration : public CZiboSymbol {
public:
    CSymbolObjectDeclaration(CSymbolPtr<CSymbolTypeSpecifier> typeSpecifier,
                             CSymbolPtr<CSymbolInitDeclaratorList> initDeclaratorList);
    ~CSymbolObjectDeclaration() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolTypeSpecifier>& GetTypeSpecifier() const { return m_typeSpecifier; }
    const CSymbolPtr<CSymbolInitDeclaratorList>& GetInitDeclaratorList() const
    {
        return m_initDeclaratorList;
    }

private:
    // Written before the list, so the type's codes come ahead of every name's codes.
    CSymbolPtr<CSymbolTypeSpecifier> m_typeSpecifier;
    CSymbolPtr<CSymbolInitDeclaratorList> m_initDeclaratorList;
};

}  // namespace zibocompiler
