// The global objects of a compiled program; the position of each is its global index.
#pragma once

#include "zibocompiler/GlobalObjectCode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zibocompiler {

class CGlobalObjectManager;

class CGlobalObjectCodeManager {
public:
    // One code per registered global of the project, in registration order.
    bool Build(const CGlobalObjectManager& manager);
    void Clear() { m_codes.clear(); }

    size_t GetCount() const { return m_codes.size(); }
    const CGlobalObjectCode& Get(size_t index) const { return m_codes[index]; }
    // The first global of that name, or -1.
    int32_t Find(const std::string& name) const;

private:
    std::vector<CGlobalObjectCode> m_codes;
};

}  // namespace zibocompiler
