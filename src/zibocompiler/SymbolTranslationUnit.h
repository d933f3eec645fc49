// The syntax tree of one source file: its external declarations in order.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <vector>

namespace zibocompiler {

class CSymbolExternalDeclaration;

class CSymbolTranslationUnit : public CZiboSymbol {
public:
    ~CSymbolTranslationUnit() override;

    bool EmitVCode(CVCodeList& codes) const override;
    void AddDeclaration(CSymbolPtr<CSymbolExternalDeclaration> declaration);
    const std::vector<CSymbolPtr<CSymbolExternalDeclaration>>& GetDeclarations() const
    {
        return m_declarations;
    }

private:
    std::vector<CSymbolPtr<CSymbolExternalDeclaration>> m_declarations;
};

}  // namespace zibocompiler
