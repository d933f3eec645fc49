/*
 * Registers function definitions under unique names. The index given out is the position in
 * m_definitions, and Register and Clear keep the map and the vector in step.
 */
#include "zibocompiler/FunctionManager.h"

#include "zibocompiler/SymbolFunctionDefinition.h"

namespace zibocompiler {

CFunctionManager::CFunctionManager() = default;

CFunctionManager::~CFunctionManager() = default;

bool CFunctionManager::Register(const std::string& name,
                                CSymbolPtr<CSymbolFunctionDefinition> definition)
{
    // A duplicate is refused before anything changes, so the map and the vector stay aligned.
    // Registering "f" and then "g" gives indices 0 and 1, and a second "f" returns false.
    if (m_indices.count(name) != 0) return false;
    m_indices.emplace(name, static_cast<int32_t>(m_definitions.size()));
    m_definitions.push_back(std::move(definition));
    return true;
}

int32_t CFunctionManager::Find(const std::string& name) const
{
    auto found = m_indices.find(name);
    return found == m_indices.end() ? -1 : found->second;
}

void CFunctionManager::Clear()
{
    m_definitions.clear();
    m_indices.clear();
}

}  // namespace zibocompiler
