// The code address of each label number of a program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace zibocompiler {

class CLabelManager {
public:
    // False when the label number is already entered.
    bool Add(int32_t labelNumber, int32_t address);
    // The address of the label, or -1.
    int32_t Find(int32_t labelNumber) const;
    void Clear() { m_addresses.clear(); }
    size_t GetCount() const { return m_addresses.size(); }

private:
    std::unordered_map<int32_t, int32_t> m_addresses;
};

}  // namespace zibocompiler
