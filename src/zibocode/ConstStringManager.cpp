/*
 * Interns literals: the vector holds each distinct text in first-appearance order, and the map
 * finds its index so repeats share one.
 */
#include "zibocode/ConstStringManager.h"

namespace zibocode {

int32_t CConstStringManager::Add(const std::string& text)
{
    auto found = m_indices.find(text);
    if (found != m_indices.end()) return found->second;
    int32_t index = static_cast<int32_t>(m_strings.size());
    m_strings.push_back(text);
    m_indices.emplace(text, index);
    return index;
}

void CConstStringManager::Clear()
{
    m_strings.clear();
    m_indices.clear();
}

}  // namespace zibocode
