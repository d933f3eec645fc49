// A binary operator with its two operands.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <string>

namespace zibocompiler {

// Tree node for a binary operator. Either operand may be null, and EmitVCode returns false for a
// null operand.
class CSymbolBinaryOperation : public CZiboSymbol {
public:
    CSymbolBinaryOperation(CSymbolPtr<CZiboSymbol> left, CSymbolPtr<CZiboSymbol> right,
                           std::string operatorText);
    ~CSymbolBinaryOperation() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CZiboSymbol>& GetLeft() const { return m_left; }
    const CSymbolPtr<CZiboSymbol>& GetRight() const { return m_right; }
    const std::string& GetOperatorText() const { return m_operatorText; }

private:
    // Its codes are written first, ahead of the right operand's.
    CSymbolPtr<CZiboSymbol> m_left;
    CSymbolPtr<CZiboSymbol> m_right;
    // Passed unchanged as the value of the BinaryOperation code.
    std::string m_operatorText;
};

}  // namespace zibocompiler
