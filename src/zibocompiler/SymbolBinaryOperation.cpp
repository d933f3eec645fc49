/*
 * Writes a binary operation as virtual codes: the left operand, then the right operand, then one
 * BinaryOperation code carrying the operator text. For example, "a - b" gives the codes of a, the
 * codes of b, and BinaryOperation "-". A null or failing operand returns false, and codes from the
 * left operand may already be in the list.
 */
#include "zibocompiler/SymbolBinaryOperation.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolBinaryOperation::CSymbolBinaryOperation(CSymbolPtr<CZiboSymbol> left,
                                               CSymbolPtr<CZiboSymbol> right,
                                               std::string operatorText)
    : m_left(std::move(left)), m_right(std::move(right)), m_operatorText(std::move(operatorText))
{
}

CSymbolBinaryOperation::~CSymbolBinaryOperation() = default;

bool CSymbolBinaryOperation::EmitVCode(CVCodeList& codes) const
{
    if (!m_left || !m_left->EmitVCode(codes)) return false;
    if (!m_right || !m_right->EmitVCode(codes)) return false;
    codes.Add("BinaryOperation", m_operatorText);
    return true;
}

}  // namespace zibocompiler
