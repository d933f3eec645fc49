// A declared name with the type specifier it shares with the other names of its declaration.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolIdentifier;
class CSymbolTypeSpecifier;

class CSymbolDeclarator : public CZiboSymbol {
public:
    CSymbolDeclarator(CSymbolPtr<CSymbolTypeSpecifier> typeSpecifier,
                      CSymbolPtr<CSymbolIdentifier> identifier);
    ~CSymbolDeclarator() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolTypeSpecifier>& GetTypeSpecifier() const { return m_typeSpecifier; }
    const CSymbolPtr<CSymbolIdentifier>& GetIdentifier() const { return m_identifier; }

private:
    CSymbolPtr<CSymbolTypeSpecifier> m_typeSpecifier;
    CSymbolPtr<CSymbolIdentifier> m_identifier;
};

}  // namespace zibocompiler
