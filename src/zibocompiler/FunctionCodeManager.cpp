/*
 * Builds one CFunctionCode per definition of a function manager, so positions match that manager's
 * indices, and finds functions by name with a linear scan.
 */
#include "zibocompiler/FunctionCodeManager.h"

#include "zibocompiler/FunctionManager.h"
#include "zibocompiler/SymbolFunctionDefinition.h"

namespace zibocompiler {

bool CFunctionCodeManager::Build(const CFunctionManager& manager)
{
    m_codes.clear();
    for (size_t i = 0; i < manager.GetCount(); ++i) {
        // A null definition stops the build with false, and the codes added before it remain.
        if (!manager.Get(i)) return false;
        m_codes.emplace_back(manager.Get(i));
    }
    return true;
}

int32_t CFunctionCodeManager::Find(const std::string& name) const
{
    for (size_t i = 0; i < m_codes.size(); ++i) {
        // The first code with a matching name wins.
        if (m_codes[i].GetName() == name) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace zibocompiler
