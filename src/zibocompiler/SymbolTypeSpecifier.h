// The type of a declaration or a function's result: an object type or a reference type.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <string>

namespace zibocompiler {

class CSymbolObjectTypeSpecifier;
class CSymbolRefObjectTypeSpecifier;

class CSymbolTypeSpecifier : public CZiboSymbol {
public:
    explicit CSymbolTypeSpecifier(CSymbolPtr<CSymbolObjectTypeSpecifier> objectTypeSpecifier);
    explicit CSymbolTypeSpecifier(CSymbolPtr<CSymbolRefObjectTypeSpecifier> refTypeSpecifier);
    ~CSymbolTypeSpecifier() override;

    bool EmitVCode(CVCodeList& codes) const override;
    // The built-in type's name; empty for a struct or reference type.
    std::string GetTypeName() const;

    const CSymbolPtr<CSymbolObjectTypeSpecifier>& GetObjectTypeSpecifier() const
    {
        return m_objectTypeSpecifier;
    }
    const CSymbolPtr<CSymbolRefObjectTypeSpecifier>& GetRefObjectTypeSpecifier() const
    {
        return m_refObjectTypeSpecifier;
    }

private:
    // Exactly one of these is set.
    CSymbolPtr<CSymbolObjectTypeSpecifier> m_objectTypeSpecifier;
    CSymbolPtr<CSymbolRefObjectTypeSpecifier> m_refObjectTypeSpecifier;
};

}  // namespace zibocompiler
