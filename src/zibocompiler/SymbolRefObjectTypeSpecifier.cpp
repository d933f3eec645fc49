/*
 * Holds and owns the object type behind a reference type; this class declares no EmitVCode of its
 * own.
 */
#include "zibocompiler/SymbolRefObjectTypeSpecifier.h"

#include "zibocompiler/SymbolObjectTypeSpecifier.h"

namespace zibocompiler {

CSymbolRefObjectTypeSpecifier::CSymbolRefObjectTypeSpecifier(
    CSymbolPtr<CSymbolObjectTypeSpecifier> objectTypeSpecifier)
    : m_objectTypeSpecifier(std::move(objectTypeSpecifier))
{
}

CSymbolRefObjectTypeSpecifier::~CSymbolRefObjectTypeSpecifier() = default;

}  // namespace zibocompiler
