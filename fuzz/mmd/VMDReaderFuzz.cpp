// Feeds arbitrary bytes to the motion reader as a VMD image.
#include "mmd/VMDData.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs are taken as the body after a valid signature, so the fuzzer spends its time in
    // the sections; an input that already starts with a signature is used as it stands.
    static const char kSignature[30] = "Vocaloid Motion Data 0002";
    std::vector<uint8_t> image;
    if (size >= 25 && std::memcmp(data, kSignature, 25) == 0) {
        image.assign(data, data + size);
    } else {
        image.assign(kSignature, kSignature + sizeof(kSignature));
        image.insert(image.end(), data, data + size);
    }
    mmd::CVMDData motion;
    if (motion.LoadFromMemory(image.data(), image.size())) {
        for (const mmd::SVMDBoneKey& key : motion.GetBoneKeys()) {
            if (key.nameNumber < 0 ||
                static_cast<size_t>(key.nameNumber) >= motion.GetBoneNames().size()) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
