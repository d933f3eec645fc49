/*
 * Turns a call node into vcode. A call whose callee is not a plain identifier, or that has
 * arguments, is refused with an error message. Any other call emits the callee's codes followed by
 * a "CallFunction" code.
 */
#include "zibocompiler/SymbolCallFunction.h"

#include "zibocompiler/CodeTables.h"
#include "zibocompiler/SymbolIdentifier.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolCallFunction::CSymbolCallFunction(CSymbolPtr<CZiboSymbol> callee, CZiboSymbolList arguments)
    : m_callee(std::move(callee)), m_arguments(std::move(arguments))
{
}

CSymbolCallFunction::~CSymbolCallFunction() = default;

bool CSymbolCallFunction::EmitVCode(CVCodeList& codes) const
{
    const auto* name = dynamic_cast<const CSymbolIdentifier*>(m_callee.Get());
    if (name == nullptr) {
        AppendMessage(codes.GetErrorText(), kCalleeNotName);
        return false;
    }
    // This is checked after the callee test, so the message can give the function's name.
    if (m_arguments.GetCount() != 0) {
        AppendMessage(codes.GetErrorText(), kCallWithArguments, name->GetName().c_str());
        return false;
    }
    if (!m_callee->EmitVCode(codes)) return false;
    if (!m_arguments.EmitVCode(codes)) return false;
    codes.Add("CallFunction");
    return true;
}

}  // namespace zibocompiler
