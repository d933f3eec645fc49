/*
 * Writes a built-in type as one BuiltinType code whose value is the type name, such as "int"; it
 * never fails.
 */
#include "zibocompiler/SymbolBuiltinType.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolBuiltinType::CSymbolBuiltinType(std::string name) : m_name(std::move(name)) {}

CSymbolBuiltinType::~CSymbolBuiltinType() = default;

bool CSymbolBuiltinType::EmitVCode(CVCodeList& codes) const
{
    codes.Add("BuiltinType", m_name);
    return true;
}

}  // namespace zibocompiler
