// A class definition with an empty body; it defines nothing the program can use.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CSymbolClassDefinition : public CZiboSymbol {
public:
    ~CSymbolClassDefinition() override;

private:
};

}  // namespace zibocompiler
