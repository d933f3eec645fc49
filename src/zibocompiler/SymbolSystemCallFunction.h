// A call of a system function, written with a leading "@", and its arguments.
#pragma once

#include "zibocompiler/ZiboSymbol.h"
#include "zibocompiler/ZiboSymbolList.h"

#include <string>

namespace zibocompiler {

class CSymbolSystemCallFunction : public CZiboSymbol {
public:
    CSymbolSystemCallFunction(std::string name, CZiboSymbolList arguments);
    ~CSymbolSystemCallFunction() override;

    bool EmitVCode(CVCodeList& codes) const override;

    const std::string& GetName() const { return m_name; }
    const CZiboSymbolList& GetArguments() const { return m_arguments; }

private:
    std::string m_name;
    CZiboSymbolList m_arguments;
};

}  // namespace zibocompiler
