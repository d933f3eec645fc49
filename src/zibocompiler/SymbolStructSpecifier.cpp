/*
 * Stores only the type word's name; this class declares no EmitVCode.
 */
#include "zibocompiler/SymbolStructSpecifier.h"

namespace zibocompiler {

CSymbolStructSpecifier::CSymbolStructSpecifier(std::string name) : m_name(std::move(name)) {}

CSymbolStructSpecifier::~CSymbolStructSpecifier() = default;

}  // namespace zibocompiler
