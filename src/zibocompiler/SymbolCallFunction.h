// A call of a script function: the callee expression and the argument list.
#pragma once

#include "zibocompiler/ZiboSymbol.h"
#include "zibocompiler/ZiboSymbolList.h"

namespace zibocompiler {

class CSymbolCallFunction : public CZiboSymbol {
public:
    CSymbolCallFunction(CSymbolPtr<CZiboSymbol> callee, CZiboSymbolList arguments);
    ~CSymbolCallFunction() override;

    // Script functions take no parameters and are called by name, so a call with arguments
    // or of anything but a name is refused here with a message.
    bool EmitVCode(CVCodeList& codes) const override;

    const CSymbolPtr<CZiboSymbol>& GetCallee() const { return m_callee; }
    const CZiboSymbolList& GetArguments() const { return m_arguments; }

private:
    CSymbolPtr<CZiboSymbol> m_callee;
    CZiboSymbolList m_arguments;
};

}  // namespace zibocompiler
