// The distinct string literals of a program; a literal's index is where it first appeared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zibocode {

class CConstStringManager {
public:
    // The index of the text, added at the end when it is new.
    int32_t Add(const std::string& text);
    void Clear();

    size_t GetCount() const { return m_strings.size(); }
    const std::string& Get(size_t index) const { return m_strings[index]; }

private:
    std::vector<std::string> m_strings;
    std::unordered_map<std::string, int32_t> m_indices;
};

}  // namespace zibocode
