/*
 * Copies each registered global's type name and name into a flat list whose positions match the
 * global manager's indices. Find searches that list linearly.
 */
#include "zibocompiler/GlobalObjectCodeManager.h"

#include "zibocompiler/GlobalObjectManager.h"
#include "zibocompiler/SymbolInitDeclarator.h"

namespace zibocompiler {

bool CGlobalObjectCodeManager::Build(const CGlobalObjectManager& manager)
{
    m_codes.clear();
    for (size_t i = 0; i < manager.GetCount(); ++i) {
        const CSymbolPtr<CSymbolInitDeclarator>& declarator = manager.Get(i);
        // A null declarator stops the build with false; the entries copied before it stay.
        if (!declarator) return false;
        m_codes.emplace_back(declarator->GetTypeName(), declarator->GetName());
    }
    return true;
}

int32_t CGlobalObjectCodeManager::Find(const std::string& name) const
{
    for (size_t i = 0; i < m_codes.size(); ++i) {
        // The first entry with a matching name wins, and -1 means none.
        if (m_codes[i].GetName() == name) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace zibocompiler
