// The functions of a compiled program; the position of each is its function index.
#pragma once

#include "zibocompiler/FunctionCode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zibocompiler {

class CFunctionManager;

class CFunctionCodeManager {
public:
    // One code per registered function, with no codes yet and entry address -1.
    bool Build(const CFunctionManager& manager);
    void Clear() { m_codes.clear(); }

    // The index of the function of that name, byte for byte, or -1.
    int32_t Find(const std::string& name) const;
    size_t GetCount() const { return m_codes.size(); }
    CFunctionCode& Get(size_t index) { return m_codes[index]; }
    const CFunctionCode& Get(size_t index) const { return m_codes[index]; }

private:
    std::vector<CFunctionCode> m_codes;
};

}  // namespace zibocompiler
