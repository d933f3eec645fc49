/*
 * Emits a function definition and registers it with a function manager by its name. Emitting needs
 * the type, the name and the body, and writes them in that order between begin and end codes. The
 * parameter list is held but not emitted.
 */
#include "zibocompiler/SymbolFunctionDefinition.h"

#include "zibocompiler/FunctionManager.h"
#include "zibocompiler/SymbolCompoundStatement.h"
#include "zibocompiler/SymbolIdentifier.h"
#include "zibocompiler/SymbolParameterTypeList.h"
#include "zibocompiler/SymbolTypeSpecifier.h"
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CSymbolFunctionDefinition::CSymbolFunctionDefinition(
    CSymbolPtr<CSymbolTypeSpecifier> typeSpecifier, CSymbolPtr<CSymbolIdentifier> identifier,
    CSymbolPtr<CSymbolParameterTypeList> parameterTypeList,
    CSymbolPtr<CSymbolCompoundStatement> body)
    : m_typeSpecifier(std::move(typeSpecifier)),
      m_identifier(std::move(identifier)),
      m_parameterTypeList(std::move(parameterTypeList)),
      m_body(std::move(body))
{
}

CSymbolFunctionDefinition::~CSymbolFunctionDefinition() = default;

bool CSymbolFunctionDefinition::EmitVCode(CVCodeList& codes) const
{
    // Checked up front, so a definition missing a part adds no codes at all.
    if (!m_typeSpecifier || !m_identifier || !m_body) return false;
    codes.Add("FunctionDefinitionBegin");
    if (!m_typeSpecifier->EmitVCode(codes)) return false;
    if (!m_identifier->EmitVCode(codes)) return false;
    if (!m_body->EmitVCode(codes)) return false;
    codes.Add("FunctionDefinitionEnd");
    return true;
}

bool CSymbolFunctionDefinition::CollectFunctions(CFunctionManager& manager) const
{
    return manager.Register(GetName(), ShareSymbol(this));
}

const std::string& CSymbolFunctionDefinition::GetName() const
{
    // Requires a non-null identifier, and CollectFunctions goes through here, so it does too;
    // GetReturnTypeName likewise needs a type specifier.
    return m_identifier->GetName();
}

std::string CSymbolFunctionDefinition::GetReturnTypeName() const
{
    return m_typeSpecifier->GetTypeName();
}

}  // namespace zibocompiler
