// The functions of a source file or a project: the definitions in order of registration and
// a map from name to index.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zibocompiler {

class CSymbolFunctionDefinition;

class CFunctionManager {
public:
    CFunctionManager();
    ~CFunctionManager();

    // Names are compared byte for byte; false when the name is already registered.
    bool Register(const std::string& name, CSymbolPtr<CSymbolFunctionDefinition> definition);
    // The index of a name, or -1.
    int32_t Find(const std::string& name) const;

    size_t GetCount() const { return m_definitions.size(); }
    const CSymbolPtr<CSymbolFunctionDefinition>& Get(size_t index) const
    {
        return m_definitions[index];
    }
    void Clear();

private:
    std::vector<CSymbolPtr<CSymbolFunctionDefinition>> m_definitions;
    std::unordered_map<std::string, int32_t> m_indices;
};

}  // namespace zibocompiler
