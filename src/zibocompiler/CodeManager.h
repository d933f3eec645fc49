// The compiled form of a script project: global objects, functions, constant strings, labels
// and the linked binary code array that the machine executes.
#pragma once

#include "zibocode/Program.h"
#include "zibocompiler/CodeTables.h"
#include "zibocompiler/FunctionCodeManager.h"
#include "zibocompiler/GlobalObjectCodeManager.h"
#include "zibocompiler/LabelManager.h"

#include <cstdint>
#include <string>

namespace zibocompiler {

class CICode;

class CCodeManager : public zibocode::IProgram {
public:
    // Converts the intermediate codes of every function, in index order, into binary codes
    // and resolves function entries and label addresses. False, with the reason in the error
    // text, for a name, operator or label that cannot be resolved.
    bool Link();
    void Clear();

    CGlobalObjectCodeManager& GetGlobalObjectCodes() { return m_globalObjectCodes; }
    const CGlobalObjectCodeManager& GetGlobalObjectCodes() const { return m_globalObjectCodes; }
    CFunctionCodeManager& GetFunctionCodes() { return m_functionCodes; }
    const CFunctionCodeManager& GetFunctionCodes() const { return m_functionCodes; }
    const CConstStringManager& GetConstStrings() const override { return m_constStrings; }
    CConstStringManager& GetConstStrings() { return m_constStrings; }
    const CLabelManager& GetLabels() const { return m_labels; }
    const CBCodeManager& GetBCodes() const override { return m_bcodes; }
    CBCodeManager& GetBCodes() { return m_bcodes; }
    const std::string& GetErrorText() const { return m_errorText; }

    size_t GetFunctionCount() const override { return m_functionCodes.GetCount(); }
    int32_t FindFunction(const std::string& name) const override
    {
        return m_functionCodes.Find(name);
    }
    int32_t GetFunctionEntryAddress(size_t index) const override
    {
        return m_functionCodes.Get(index).GetEntryAddress();
    }
    const std::string& GetFunctionReturnTypeName(size_t index) const override
    {
        return m_functionCodes.Get(index).GetReturnTypeName();
    }
    size_t GetGlobalObjectCount() const override { return m_globalObjectCodes.GetCount(); }
    const std::string& GetGlobalObjectTypeName(size_t index) const override
    {
        return m_globalObjectCodes.Get(index).GetTypeName();
    }
    const std::string& GetGlobalObjectName(size_t index) const override
    {
        return m_globalObjectCodes.Get(index).GetName();
    }

private:
    bool ConvertICode(const CICode& icode, const CICode* previous);
    bool ConvertPushObject(const std::string& name);
    bool ConvertCallFunction(const CICode* previous);
    bool ConvertIntegerLiteral(const std::string& text);
    bool SetEntryAddresses();
    bool EnterLabels();
    bool ResolveJumps();

    CGlobalObjectCodeManager m_globalObjectCodes;
    CFunctionCodeManager m_functionCodes;
    CConstStringManager m_constStrings;
    CLabelManager m_labels;
    CBCodeManager m_bcodes;
    std::string m_errorText;
};

}  // namespace zibocompiler
