// The contents of a whole file held in memory.
#pragma once

#include "foundation/Memory.h"

#include <string_view>

class CMemoryFile : public CMemory {
public:
    ~CMemoryFile() override = default;

    // Reads the whole file; on failure the block is left empty.
    bool Load(std::string_view path);
};
