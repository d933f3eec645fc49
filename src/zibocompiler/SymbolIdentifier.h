// A name: a global object, a function, "true" or "false".
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <string>

namespace zibocompiler {

class CSymbolIdentifier : public CZiboSymbol {
public:
    explicit CSymbolIdentifier(std::string name);
    ~CSymbolIdentifier() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

}  // namespace zibocompiler
