/*
 * Loads a whole file into the inherited byte block through a temporary vector.
 */
#include "foundation/MemoryFile.h"

#include "foundation/FileSystem.h"

bool CMemoryFile::Load(std::string_view path)
{
    Clear();
    std::vector<uint8_t> bytes;
    if (!filesystem::ReadWholeFile(path, bytes)) return false;
    Assign(std::move(bytes));
    return true;
}
