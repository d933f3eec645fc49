/*
 * Wraps one top-level declaration and forwards emitting and the two collection passes to whichever
 * of its three possible children was set. EmitVCode checks the children in the order class, global
 * objects, function, and fails when none is set. Each collect method returns true without doing
 * anything when its kind of child is absent, so one pass can run over every top-level declaration.
 */
#include "zibocompiler/SymbolExternalDeclaration.h"

#include "zibocompiler/SymbolClassDefinition.h"
#include "zibocompiler/SymbolFunctionDefinition.h"
#include "zibocompiler/SymbolGlobalObjectDeclaration.h"

namespace zibocompiler {

CSymbolExternalDeclaration::CSymbolExternalDeclaration(
    CSymbolPtr<CSymbolClassDefinition> classDefinition)
    : m_classDefinition(std::move(classDefinition))
{
}

CSymbolExternalDeclaration::CSymbolExternalDeclaration(
    CSymbolPtr<CSymbolGlobalObjectDeclaration> declaration)
    : m_globalObjectDeclaration(std::move(declaration))
{
}

CSymbolExternalDeclaration::CSymbolExternalDeclaration(
    CSymbolPtr<CSymbolFunctionDefinition> definition)
    : m_functionDefinition(std::move(definition))
{
}

CSymbolExternalDeclaration::~CSymbolExternalDeclaration() = default;

bool CSymbolExternalDeclaration::EmitVCode(CVCodeList& codes) const
{
    if (m_classDefinition) return m_classDefinition->EmitVCode(codes);
    if (m_globalObjectDeclaration) return m_globalObjectDeclaration->EmitVCode(codes);
    if (m_functionDefinition) return m_functionDefinition->EmitVCode(codes);
    return false;
}

bool CSymbolExternalDeclaration::CollectGlobalObjects(CGlobalObjectManager& manager) const
{
    // Returns true when this is not a global object declaration; otherwise returns the child's
    // registration result.
    return !m_globalObjectDeclaration || m_globalObjectDeclaration->CollectGlobalObjects(manager);
}

bool CSymbolExternalDeclaration::CollectFunctions(CFunctionManager& manager) const
{
    return !m_functionDefinition || m_functionDefinition->CollectFunctions(manager);
}

}  // namespace zibocompiler
