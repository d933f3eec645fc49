// A string literal, with its contents (escapes resolved).
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <string>

namespace zibocompiler {

class CSymbolStringLiteral : public CZiboSymbol {
public:
    explicit CSymbolStringLiteral(std::string text);
    ~CSymbolStringLiteral() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace zibocompiler
