// Writer of both shader archive forms: the permutation archive (version 1, a vertex and pixel
// shader per feature key) and the indexed archive (version 0). Used by the build's shader
// packer and by tests.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace graph {

class CShaderArchiveMaker {
public:
    virtual ~CShaderArchiveMaker() = default;

    void AddPair(int32_t featureKey, std::vector<uint8_t> vertex, std::vector<uint8_t> pixel);
    void AddEntry(std::vector<uint8_t> bytecode);

    // The archive's bytes: version 1 when pairs were added, else version 0. Identical
    // shaders are stored once and shared by their entries.
    bool Build(std::vector<uint8_t>& bytes) const;
    bool Write(std::string_view path) const;

private:
    std::map<int32_t, std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> m_pairs;
    std::vector<std::vector<uint8_t>> m_entries;
};

}  // namespace graph
