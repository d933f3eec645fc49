// A function: return type, name, its (always empty) parameter list and its body.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <string>

namespace zibocompiler {

class CFunctionManager;
class CSymbolCompoundStatement;
class CSymbolIdentifier;
class CSymbolParameterTypeList;
class CSymbolTypeSpecifier;

class CSymbolFunctionDefinition : public CZiboSymbol {
public:
    CSymbolFunctionDefinition(CSymbolPtr<CSymbolTypeSpecifier> typeSpecifier,
                              CSymbolPtr<CSymbolIdentifier> identifier,
                              CSymbolPtr<CSymbolParameterTypeList> parameterTypeList,
                              CSymbolPtr<CSymbolCompoundStatement> body);
    ~CSymbolFunctionDefinition() override;

    bool EmitVCode(CVCodeList& codes) const override;
    // Registers the function under its name; false when the name is taken.
    virtual bool CollectFunctions(CFunctionManager& manager) const;

    const std::string& GetName() const;
    // The built-in return type name; empty for a struct or reference type.
    std::string GetReturnTypeName() const;

    const CSymbolPtr<CSymbolTypeSpecifier>& GetTypeSpecifier() const { return m_typeSpecifier; }
    const CSymbolPtr<CSymbolIdentifier>& GetIdentifier() const { return m_identifier; }
    const CSymbolPtr<CSymbolCompoundStatement>& GetBody() const { return m_body; }

private:
    CSymbolPtr<CSymbolTypeSpecifier> m_typeSpecifier;
    CSymbolPtr<CSymbolIdentifier> m_identifier;
    CSymbolPtr<CSymbolParameterTypeList> m_parameterTypeList;
    CSymbolPtr<CSymbolCompoundStatement> m_body;
};

}  // namespace zibocompiler
