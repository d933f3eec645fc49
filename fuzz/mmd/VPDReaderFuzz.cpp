// Feeds arbitrary text to the motion reader as a VPD pose.
#include "mmd/VMDData.h"
#include "SignedInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> image = WithSignature(data, size, "Vocaloid Pose Data file", 23);
    mmd::CVMDData pose;
    if (pose.LoadFromMemory(image.data(), image.size())) {
        if (pose.GetLastFrame() != 0 || !pose.GetMorphKeys().empty()) __builtin_trap();
    }
    return 0;
}
