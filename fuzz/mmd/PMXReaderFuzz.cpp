// Feeds arbitrary bytes to the PMX reader; the reader must fail cleanly or succeed.
#include "mmd/PMXData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mmd::CPMXData model;
    if (model.LoadFromMemory(data, size)) {
        // Touch what a caller reads after a successful load.
        volatile size_t total = model.GetVertices().size() + model.GetFaceIndices().size() +
                                model.GetMorphs().size() + model.GetJoints().size();
        (void)total;
    }
    return 0;
}
