// The shader archive readers on arbitrary files: the indexed archive with every entry read,
// and the permutation directory of the 3D shader manager.
#include "graph/3DShaderManager.h"
#include "graph/ShaderArchive.h"

#include "foundation/OsPath.h"

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The readers take paths, so each input goes through a file of its own.
    static const std::string path = "/tmp/orrimo-fuzz-archive-" + std::to_string(getpid()) + ".sha";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::string internal = filesystem::FromOsPath(path);

    CShaderArchive archive;
    if (archive.Open(internal)) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < archive.GetCount() && i < 64; ++i) archive.Read(i, bytes);
    }
    graph::C3DShaderManager manager;
    manager.Open(internal);
    std::remove(path.c_str());
    return 0;
}
