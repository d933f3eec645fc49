/*
 * Writes the argument list's codes first and then one SystemCallFunction code naming the function,
 * so the arguments come before the call, just as operands come before an operator.
 */
#include "zibocompiler/SymbolSystemCallFunction.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolSystemCallFunction::CSymbolSystemCallFunction(std::string name, CZiboSymbolList arguments)
    : m_name(std::move(name)), m_arguments(std::move(arguments))
{
}

CSymbolSystemCallFunction::~CSymbolSystemCallFunction() = default;

bool CSymbolSystemCallFunction::EmitVCode(CVCodeList& codes) const
{
    if (!m_arguments.EmitVCode(codes)) return false;
    codes.Add("SystemCallFunction", m_name);
    return true;
}

}  // namespace zibocompiler
