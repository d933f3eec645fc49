// An indexed shader archive (version 0): a short numbered list of compiled shaders, used by
// the effect passes and compute work.
#pragma once

#include "graph/ShaderFile.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CShaderArchive {
public:
    virtual ~CShaderArchive() = default;

    // Closes any previous file; requires the magic, version 0 and a positive count.
    bool Open(std::string_view path);
    // The inflated shader of entry `index`.
    bool Read(int index, std::vector<uint8_t>& bytes);
    int GetCount() const { return static_cast<int>(m_entries.size()); }

private:
    struct SEntry {
        int32_t offset;
        int32_t storedSize;
        int32_t size;
    };

    graph::CShaderFile m_file;
    std::vector<SEntry> m_entries;
};
