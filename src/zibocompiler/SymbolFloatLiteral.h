// A floating literal, with its text as written less the "f" suffix.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <string>

namespace zibocompiler {

class CSymbolFloatLiteral : public CZiboSymbol {
public:
    explicit CSymbolFloatLiteral(std::string text);
    ~CSymbolFloatLiteral() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace zibocompiler
