// Feeds arbitrary bytes to the motion reader as a VMD image.
#include "mmd/VMDData.h"
#include "SignedInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> image = WithSignature(data, size, kVMDHeader, kVMDSignatureSize);
    mmd::CVMDData motion;
    // A refused image is accepted as it is; only a motion that loads is checked.
    if (motion.LoadFromMemory(image.data(), image.size())) {
        for (const mmd::SVMDBoneKey& key : motion.GetBoneKeys()) {
            // Each bone key must name an entry of the bone name list read from the same image:
            // with 2 names only 0 and 1 pass.
            if (key.nameNumber < 0 ||
                static_cast<size_t>(key.nameNumber) >= motion.GetBoneNames().size()) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
