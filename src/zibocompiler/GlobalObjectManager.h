// The global objects of a source file or a project: the declarators in order of registration
// and a map from name to index.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zibocompiler {

class CSymbolInitDeclarator;

class CGlobalObjectManager {
public:
    CGlobalObjectManager();
    ~CGlobalObjectManager();

    // Names are compared byte for byte; false when the name is already registered.
    bool Register(const std::string& name, CSymbolPtr<CSymbolInitDeclarator> declarator);
    // The index of a name, or -1.
    int32_t Find(const std::string& name) const;

    size_t GetCount() const { return m_declarators.size(); }
    const CSymbolPtr<CSymbolInitDeclarator>& Get(size_t index) const
    {
        return m_declarators[index];
    }
    void Clear();

private:
    std::vector<CSymbolPtr<CSymbolInitDeclarator>> m_declarators;
    std::unordered_map<std::string, int32_t> m_indices;
};

}  // namespace zibocompiler
