// A type written with the prefix "ref"; the language cannot use it yet.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolObjectTypeSpecifier;

class CSymbolRefObjectTypeSpecifier : public CZiboSymbol {
public:
    explicit CSymbolRefObjectTypeSpecifier(
        CSymbolPtr<CSymbolObjectTypeSpecifier> objectTypeSpecifier);
    ~CSymbolRefObjectTypeSpecifier() override;

    const CSymbolPtr<CSymbolObjectTypeSpecifier>& GetObjectTypeSpecifier() const
    {
        return m_objectTypeSpecifier;
    }

private:
    CSymbolPtr<CSymbolObjectTypeSpecifier> m_objectTypeSpecifier;
};

}  // namespace zibocompiler
