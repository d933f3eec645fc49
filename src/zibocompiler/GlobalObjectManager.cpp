/*
 * Registers global declarators under unique names. The index given out is the position in
 * m_declarators, and Register and Clear keep the map and the vector in step.
 */
#include "zibocompiler/GlobalObjectManager.h"

#include "zibocompiler/SymbolInitDeclarator.h"

namespace zibocompiler {

CGlobalObjectManager::CGlobalObjectManager() = default;

CGlobalObjectManager::~CGlobalObjectManager() = default;

bool CGlobalObjectManager::Register(const std::string& name,
                                    CSymbolPtr<CSymbolInitDeclarator> declarator)
{
    // A duplicate is refused before either container changes. Registering "x" and then "y" gives
    // indices 0 and 1, and a second "x" returns false.
    if (m_indices.count(name) != 0) return false;
    m_indices.emplace(name, static_cast<int32_t>(m_declarators.size()));
    m_declarators.push_back(std::move(declarator));
    return true;
}

int32_t CGlobalObjectManager::Find(const std::string& name) const
{
    auto found = m_indices.find(name);
    return found == m_indices.end() ? -1 : found->second;
}

void CGlobalObjectManager::Clear()
{
    m_declarators.clear();
    m_indices.clear();
}

}  // namespace zibocompiler
