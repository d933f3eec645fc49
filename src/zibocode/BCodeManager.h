// The binary code array of a program; the position of a code is its address.
#pragma once

#include "zibocode/BCode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zibocode {

class CBCodeManager {
public:
    void Add(int32_t opcode, int32_t operand) { m_codes.emplace_back(opcode, operand); }
    void Clear() { m_codes.clear(); }

    size_t GetCount() const { return m_codes.size(); }
    bool IsAddress(int64_t address) const
    {
        return address >= 0 && address < static_cast<int64_t>(m_codes.size());
    }
    const CBCode& Get(size_t address) const { return m_codes[address]; }
    CBCode& Get(size_t address) { return m_codes[address]; }
    const CBCode* GetData() const { return m_codes.data(); }

private:
    std::vector<CBCode> m_codes;
};

}  // namespace zibocode
