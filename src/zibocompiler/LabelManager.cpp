/*
 * Maps label numbers to code addresses, refuses duplicates, and reports -1 for an unknown label.
 */
#include "zibocompiler/LabelManager.h"

namespace zibocompiler {

bool CLabelManager::Add(int32_t labelNumber, int32_t address)
{
    // emplace leaves an existing entry unchanged, and .second tells whether the insertion
    // happened.
    return m_addresses.emplace(labelNumber, address).second;
}

int32_t CLabelManager::Find(int32_t labelNumber) const
{
    auto found = m_addresses.find(labelNumber);
    return found == m_addresses.end() ? -1 : found->second;
}

}  // namespace zibocompiler
