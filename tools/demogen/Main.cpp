// orrimo-demogen PROGRAM_FOLDER: writes the demo content (character, dance, music, default
// field, loading icon) into the program folder.
#include "DemoContent.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orrimo-demogen PROGRAM_FOLDER\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    // Internal paths are relative to the program folder.
    if (error || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "orrimo-demogen: cannot use the folder %s\n", argv[1]);
        return 1;
    }
    CDemoContent content;
    if (!content.Write()) {
        std::fprintf(stderr, "orrimo-demogen: %s\n", content.GetError().c_str());
        return 1;
    }
    return 0;
}
