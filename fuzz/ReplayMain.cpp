// Runs a fuzz target over every file of the folders and files named on the command line, so
// that the seed corpora and the real test files replay as an ordinary test without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool RunFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)),
                               std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path input(argv[i]);
        std::error_code error;
        if (std::filesystem::is_regular_file(input, error)) {
            if (!RunFile(input)) return 1;
            ++count;
            continue;
        }
        if (!std::filesystem::is_directory(input, error)) {
            std::fprintf(stderr, "missing corpus %s\n", argv[i]);
            return 1;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(input)) {
            if (!entry.is_regular_file()) continue;
            if (!RunFile(entry.path())) return 1;
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return count > 0 ? 0 : 1;
}
