// The element type of a declaration: a built-in type or a struct type name.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <string>

namespace zibocompiler {

class CSymbolBuiltinType;
class CSymbolStructSpecifier;

class CSymbolElementTypeSpecifier : public CZiboSymbol {
public:
    explicit CSymbolElementTypeSpecifier(CSymbolPtr<CSymbolBuiltinType> builtinType);
    explicit CSymbolElementTypeSpecifier(CSymbolPtr<CSymbolStructSpecifier> structSpecifier);
    ~CSymbolElementTypeSpecifier() override;

    bool EmitVCode(CVCodeList& codes) const override;
    // The built-in type's name; empty for a struct specifier.
    const std::string& GetTypeName() const { return m_typeName; }

    const CSymbolPtr<CSymbolBuiltinType>& GetBuiltinType() const { return m_builtinType; }
    const CSymbolPtr<CSymbolStructSpecifier>& GetStructSpecifier() const
    {
        return m_structSpecifier;
    }

private:
    // Exactly one of these is set.
    CSymbolPtr<CSymbolBuiltinType> m_builtinType;
    CSymbolPtr<CSymbolStructSpecifier> m_structSpecifier;
    std::string m_typeName;
};

}  // namespace zibocompiler
