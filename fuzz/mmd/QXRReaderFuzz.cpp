// Feeds arbitrary bytes to the QXR reader.
#include "mmd/QXRData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mmd::CQXRData model;
    if (model.LoadFromMemory(data, size) && model.GetMeshes().empty()) __builtin_trap();
    return 0;
}
