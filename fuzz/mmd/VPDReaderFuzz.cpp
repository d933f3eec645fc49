// Feeds arbitrary text to the motion reader as a VPD pose.
#include "mmd/VMDData.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char kSignature[] = "Vocaloid Pose Data file";
    const size_t signatureSize = sizeof(kSignature) - 1;
    std::vector<uint8_t> image;
    if (size >= signatureSize && std::memcmp(data, kSignature, signatureSize) == 0) {
        image.assign(data, data + size);
    } else {
        image.assign(kSignature, kSignature + signatureSize);
        image.insert(image.end(), data, data + size);
    }
    mmd::CVMDData pose;
    if (pose.LoadFromMemory(image.data(), image.size())) {
        if (pose.GetLastFrame() != 0 || !pose.GetMorphKeys().empty()) __builtin_trap();
    }
    return 0;
}
