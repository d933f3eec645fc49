// A declaration of global objects: one type and the names declared with it.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CGlobalObjectManager;
class CSymbolInitDeclaratorList;
class CSymbolTypeSpecifier;

class CSymbolGlobalObjectDeclaration : public CZiboSymbol {
public:
    CSymbolGlobalObjectDeclaration(CSymbolPtr<CSymbolTypeSpecifier> typeSpecifier,
                                   CSymbolPtr<CSymbolInitDeclaratorList> initDeclaratorList);
    ~CSymbolGlobalObjectDeclaration() override;

    bool EmitVCode(CVCodeList& codes) const override;
    // Registers every declared name; false at the first name that is taken.
    virtual bool CollectGlobalObjects(CGlobalObjectManager& manager) const;

    const CSymbolPtr<CSymbolTypeSpecifier>& GetTypeSpecifier() const { return m_typeSpecifier; }
    const CSymbolPtr<CSymbolInitDeclaratorList>& GetInitDeclaratorList() const
    {
        return m_initDeclaratorList;
    }

private:
    CSymbolPtr<CSymbolTypeSpecifier> m_typeSpecifier;
    CSymbolPtr<CSymbolInitDeclaratorList> m_initDeclaratorList;
};

}  // namespace zibocompiler
