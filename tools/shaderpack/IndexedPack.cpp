// Packs compiled shaders into an indexed shader archive (version 0): entry i is the i-th file
// named on the command line, so the order of the arguments is the archive's numbering.
//
// Usage: orrimo-indexedpack <archive.sha> <entry 0 .spv> [<entry 1 .spv> ...]
#include "foundation/OsPath.h"
#include "graph/ShaderArchiveMaker.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: orrimo-indexedpack <archive.sha> <entry.spv>...\n");
        return 2;
    }
    graph::CShaderArchiveMaker maker;
    for (int i = 2; i < argc; ++i) {
        std::ifstream stream(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                   std::istreambuf_iterator<char>()};
        if (!stream.good() && !stream.eof()) bytes.clear();
        // A SPIR-V module starts with its magic number; anything else is a build fault.
        if (bytes.size() < 20 || bytes.size() % 4 != 0 || bytes[0] != 0x03 || bytes[1] != 0x02 ||
            bytes[2] != 0x23 || bytes[3] != 0x07) {
            std::fprintf(stderr, "orrimo-indexedpack: %s is not a SPIR-V module\n", argv[i]);
            return 1;
        }
        maker.AddEntry(std::move(bytes));
    }
    if (!maker.Write(filesystem::FromOsPath(argv[1]))) {
        std::fprintf(stderr, "orrimo-indexedpack: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("orrimo-indexedpack: %d entries\n", argc - 2);
    return 0;
}
