// An integer literal, with its text as written.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <string>

namespace zibocompiler {

class CSymbolIntegerLiteral : public CZiboSymbol {
public:
    explicit CSymbolIntegerLiteral(std::string text);
    ~CSymbolIntegerLiteral() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace zibocompiler
