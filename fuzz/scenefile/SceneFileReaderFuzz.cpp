// Feeds damaged scene files to the reader. A file that reads must write back to an image that
// reads again into the same image.
#include "foundation/FileImageMaker.h"
#include "scenefile/SceneFile.h"
#include "scenefile/SceneFileReader.h"
#include "scenefile/SceneFileWriter.h"
#include "SignedInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> Write(const SSceneFile& scene)
{
    fileimage::CFileImageMaker maker;
    CSceneFileWriter writer;
    if (!writer.MakeImage(scene, maker)) __builtin_trap();  // read names never hold a zero
    return maker.GetBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> image = WithSignature(data, size, std::string_view("SCN\0", 4), 4);
    SSceneFile scene;
    CSceneFileReader reader;
    if (!reader.Read(image.data(), image.size(), scene)) {
        if (reader.GetErrorText().empty()) __builtin_trap();
        return 0;
    }
    std::vector<uint8_t> written = Write(scene);
    SSceneFile again;
    if (!reader.Read(written.data(), written.size(), again)) __builtin_trap();
    if (Write(again) != written) __builtin_trap();
    return 0;
}
