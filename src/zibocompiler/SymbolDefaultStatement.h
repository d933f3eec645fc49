// The "default" label inside a switch body.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolDefaultStatement : public CZiboSymbol {
public:
    ~CSymbolDefaultStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;

private:
};

}  // namespace zibocompiler
