// The virtual codes of a syntax tree, in source order with operators after their operands.
#pragma once

#include "zibocompiler/VCode.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zibocompiler {

class CVCodeList {
public:
    void Add(std::string name, std::string value = {});

    size_t GetCount() const { return m_codes.size(); }
    const CVCode& Get(size_t index) const { return m_codes[index]; }
    void Clear() { m_codes.clear(); }

    // Messages of the nodes that refused to write themselves out.
    std::string& GetErrorText() { return m_errorText; }

private:
    std::vector<CVCode> m_codes;
    std::string m_errorText;
};

}  // namespace zibocompiler
