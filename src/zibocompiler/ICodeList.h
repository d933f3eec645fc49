// The intermediate codes of one function, in execution order.
#pragma once

#include "zibocompiler/ICode.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zibocompiler {

class CICodeList {
public:
    void Add(std::string name, std::string value = {});

    size_t GetCount() const { return m_codes.size(); }
    const CICode& Get(size_t index) const { return m_codes[index]; }
    void Clear() { m_codes.clear(); }

private:
    std::vector<CICode> m_codes;
};

}  // namespace zibocompiler
