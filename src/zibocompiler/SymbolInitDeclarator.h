// One declared name; declarations have no initialiser, so that child stays empty.
#pragma once

#include <string>
#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolDeclarator;

class CSymbolInitDeclarator : public CZiboSymbol {
public:
    CSymbolInitDeclarator(CSymbolPtr<CSymbolDeclarator> declarator,
                          CSymbolPtr<CZiboSymbol> initializer);
    ~CSymbolInitDeclarator() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolDeclarator>& GetDeclarator() const { return m_declarator; }
    const CSymbolPtr<CZiboSymbol>& GetInitializer() const { return m_initializer; }
    const std::string& GetName() const;
    // The built-in type name of the declaration; empty for a struct or reference type.
    std::string GetTypeName() const;

private:
    CSymbolPtr<CSymbolDeclarator> m_declarator;
    CSymbolPtr<CZiboSymbol> m_initializer;
};

}  // namespace zibocompiler
