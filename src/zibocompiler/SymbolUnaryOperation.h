// A prefix operator applied to one operand.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <string>

namespace zibocompiler {

// A prefix operator and its one operand; the operand is owned and required, and EmitVCode fails on
// a null one.
class CSymbolUnaryOperation : public CZiboSymbol {
public:
    CSymbolUnaryOperation(CSymbolPtr<CZiboSymbol> operand, std::string operatorText);
    ~CSymbolUnaryOperation() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CZiboSymbol>& GetOperand() const { return m_operand; }
    const std::string& GetOperatorText() const { return m_operatorText; }

private:
    CSymbolPtr<CZiboSymbol> m_operand;
    // The operator's text as written, such as "-" or "!", carried as the value of the
    // UnaryOperation code.
    std::string m_operatorText;
};

}  // namespace zibocompiler
