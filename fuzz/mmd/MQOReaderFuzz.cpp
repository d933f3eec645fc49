// Feeds arbitrary text to the Metasequoia document reader.
#include "mmd/MQOObject.h"
#include "SignedInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The length 20 is exactly the number of characters in "Metasequoia Document", so no
    // terminating zero is part of the signature.
    std::vector<uint8_t> image = WithSignature(data, size, "Metasequoia Document", 20);
    mmd::CMQOObject document;
    if (document.LoadFromMemory(image.data(), image.size())) {
        for (const mmd::SMQOObject& object : document.GetObjects()) {
            for (const mmd::SMQOTriangle& triangle : object.triangles) {
                for (int32_t vertex : triangle.vertices) {
                    // Every triangle corner must index its own object's vertex list: with 3
                    // vertices, indices 0 to 2 pass, while -1 or 3 traps.
                    if (vertex < 0 || static_cast<size_t>(vertex) >= object.vertices.size())
                        __builtin_trap();
                }
            }
        }
    }
    return 0;
}
