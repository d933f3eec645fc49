// One top-level declaration of a source file: a class, a global object declaration or a
// function definition.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

namespace zibocompiler {

class CFunctionManager;
class CGlobalObjectManager;
class CSymbolClassDefinition;
class CSymbolFunctionDefinition;
class CSymbolGlobalObjectDeclaration;

// Top-level declaration holding one of three child kinds, chosen by which constructor built it.
class CSymbolExternalDeclaration : public CZiboSymbol {
public:
    explicit CSymbolExternalDeclaration(CSymbolPtr<CSymbolClassDefinition> classDefinition);
    explicit CSymbolExternalDeclaration(CSymbolPtr<CSymbolGlobalObjectDeclaration> declaration);
    explicit CSymbolExternalDeclaration(CSymbolPtr<CSymbolFunctionDefinition> definition);
    ~CSymbolExternalDeclaration() override;

    bool EmitVCode(CVCodeList& codes) const override;
    // Passes the manager to a global object declaration child; for any other kind it returns true
    // without touching the manager.
    virtual bool CollectGlobalObjects(CGlobalObjectManager& manager) const;
    // Follows the same pattern for functions: only a function definition child registers itself,
    // and the result is that child's outcome.
    virtual bool CollectFunctions(CFunctionManager& manager) const;

    // These getters return empty pointers for the kinds that are not set, so callers can test
    // which kind this is.
    const CSymbolPtr<CSymbolClassDefinition>& GetClassDefinition() const
    {
        return m_classDefinition;
    }
    const CSymbolPtr<CSymbolGlobalObjectDeclaration>& GetGlobalObjectDeclaration() const
    {
        return m_globalObjectDeclaration;
    }
    const CSymbolPtr<CSymbolFunctionDefinition>& GetFunctionDefinition() const
    {
        return m_functionDefinition;
    }

private:
    // Exactly one of these is set.
    CSymbolPtr<CSymbolClassDefinition> m_classDefinition;
    CSymbolPtr<CSymbolGlobalObjectDeclaration> m_globalObjectDeclaration;
    CSymbolPtr<CSymbolFunctionDefinition> m_functionDefinition;
};

}  // namespace zibocompiler
