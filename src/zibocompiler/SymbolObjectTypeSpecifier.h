// The object type of a declaration: its element type.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolElementTypeSpecifier;

// Wraps the element type so that a declaration's type can be this or a reference type.
// CSymbolTypeSpecifier::GetTypeName dereferences the element type specifier without a null check,
// so it must be set.
class CSymbolObjectTypeSpecifier : public CZiboSymbol {
public:
    explicit CSymbolObjectTypeSpecifier(
        CSymbolPtr<CSymbolElementTypeSpecifier> elementTypeSpecifier);
    ~CSymbolObjectTypeSpecifier() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolElementTypeSpecifier>& GetElementTypeSpecifier() const
    {
        return m_elementTypeSpecifier;
    }

private:
    CSymbolPtr<CSymbolElementTypeSpecifier> m_elementTypeSpecifier;
};

}  // namespace zibocompiler
