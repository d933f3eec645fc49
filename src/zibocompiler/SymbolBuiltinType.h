// One of the built-in types "void", "int", "float", "string" and "bool".
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <string>

namespace zibocompiler {

class CSymbolBuiltinType : public CZiboSymbol {
public:
    explicit CSymbolBuiltinType(std::string name);
    ~CSymbolBuiltinType() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

}  // namespace zibocompiler
