/*
 * Keeps globals in insertion order; Add records the next index under the name first, and appends
 * the object only when that name was new.
 */
#include "zibovm/VMObjectList.h"

namespace zibovm {

bool CVMObjectList::Add(const std::string& name, CVMObject object)
{
    if (!m_indices.emplace(name, static_cast<int32_t>(m_objects.size())).second) return false;
    m_objects.push_back(std::move(object));
    return true;
}

void CVMObjectList::Clear()
{
    m_objects.clear();
    m_indices.clear();
}

int32_t CVMObjectList::Find(const std::string& name) const
{
    auto found = m_indices.find(name);
    return found == m_indices.end() ? -1 : found->second;
}

}  // namespace zibovm
