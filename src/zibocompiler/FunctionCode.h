// One function of a compiled program: its definition, return type, name, intermediate codes
// and, once linked, the address of its entry code.
#pragma once

#include "zibocompiler/ICodeList.h"
#include "zibocompiler/ZiboSymbol.h"

#include <cstdint>
#include <string>

namespace zibocompiler {

class CSymbolFunctionDefinition;
class CVCodeReader;

class CFunctionCode {
public:
    explicit CFunctionCode(CSymbolPtr<CSymbolFunctionDefinition> definition);
    ~CFunctionCode();
    CFunctionCode(CFunctionCode&&) noexcept;
    CFunctionCode& operator=(CFunctionCode&&) noexcept;

    // Writes the definition out as virtual codes and translates them into intermediate codes;
    // false, with the reason in the error text, for a statement or expression the machine
    // cannot run.
    bool Compile();

    const CSymbolPtr<CSymbolFunctionDefinition>& GetDefinition() const { return m_definition; }
    // The built-in return type name; empty for a struct or reference type.
    const std::string& GetReturnTypeName() const { return m_returnTypeName; }
    const std::string& GetName() const { return m_name; }
    const CICodeList& GetICodes() const { return m_icodes; }
    int32_t GetEntryAddress() const { return m_entryAddress; }
    void SetEntryAddress(int32_t address) { m_entryAddress = address; }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    bool CompileBlock(CVCodeReader& reader);
    bool CompileStatementBodies(CVCodeReader& reader);
    bool CompileIfStatement(CVCodeReader& reader);
    bool CompileExpression(CVCodeReader& reader);

    CSymbolPtr<CSymbolFunctionDefinition> m_definition;
    std::string m_returnTypeName;
    std::string m_name;
    CICodeList m_icodes;
    int32_t m_entryAddress = -1;
    std::string m_errorText;
};

}  // namespace zibocompiler
