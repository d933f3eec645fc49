/*
 * Writes the operand's codes and then one UnaryOperation code holding the operator text, so a
 * prefix operator comes after its operand in the codes.
 */
#include "zibocompiler/SymbolUnaryOperation.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolUnaryOperation::CSymbolUnaryOperation(CSymbolPtr<CZiboSymbol> operand,
                                             std::string operatorText)
    : m_operand(std::move(operand)), m_operatorText(std::move(operatorText))
{
}

CSymbolUnaryOperation::~CSymbolUnaryOperation() = default;

bool CSymbolUnaryOperation::EmitVCode(CVCodeList& codes) const
{
    if (!m_operand || !m_operand->EmitVCode(codes)) return false;
    codes.Add("UnaryOperation", m_operatorText);
    return true;
}

}  // namespace zibocompiler
