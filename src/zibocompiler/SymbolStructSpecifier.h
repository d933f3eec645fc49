// A type word that is no built-in type; the language cannot use it yet.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <string>

namespace zibocompiler {

class CSymbolStructSpecifier : public CZiboSymbol {
public:
    explicit CSymbolStructSpecifier(std::string name);
    ~CSymbolStructSpecifier() override;

    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

}  // namespace zibocompiler
