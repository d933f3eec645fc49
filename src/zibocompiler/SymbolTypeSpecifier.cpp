/*
 * Writes the type of a declaration, and gives its name, from whichever child is set: the object
 * type or the reference type. EmitVCode forwards to that child, and GetTypeName reaches through
 * the object type to the element type's name.
 */
#include "zibocompiler/SymbolTypeSpecifier.h"

#include "zibocompiler/SymbolElementTypeSpecifier.h"
#include "zibocompiler/SymbolObjectTypeSpecifier.h"
#include "zibocompiler/SymbolRefObjectTypeSpecifier.h"

namespace zibocompiler {

CSymbolTypeSpecifier::CSymbolTypeSpecifier(
    CSymbolPtr<CSymbolObjectTypeSpecifier> objectTypeSpecifier)
    : m_objectTypeSpecifier(std::move(objectTypeSpecifier))
{
}

CSymbolTypeSpecifier::CSymbolTypeSpecifier(
    CSymbolPtr<CSymbolRefObjectTypeSpecifier> refTypeSpecifier)
    : m_refObjectTypeSpecifier(std::move(refTypeSpecifier))
{
}

CSymbolTypeSpecifier::~CSymbolTypeSpecifier() = default;

bool CSymbolTypeSpecifier::EmitVCode(CVCodeList& codes) const
{
    // The object type is tried first; with neither child set there is nothing to write, so the
    // result is false.
    if (m_objectTypeSpecifier) return m_objectTypeSpecifier->EmitVCode(codes);
    if (m_refObjectTypeSpecifier) return m_refObjectTypeSpecifier->EmitVCode(codes);
    return false;
}

std::string CSymbolTypeSpecifier::GetTypeName() const
{
    if (!m_objectTypeSpecifier) return {};
    // A reference type yields the empty name; for an object type the element type specifier is
    // used without a null check, so it must be set.
    return m_objectTypeSpecifier->GetElementTypeSpecifier()->GetTypeName();
}

}  // namespace zibocompiler
