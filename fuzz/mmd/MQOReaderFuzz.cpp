// Feeds arbitrary text to the Metasequoia document reader.
#include "mmd/MQOObject.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char kSignature[] = "Metasequoia Document";
    const size_t signatureSize = sizeof(kSignature) - 1;
    std::vector<uint8_t> image;
    if (size >= signatureSize && std::memcmp(data, kSignature, signatureSize) == 0) {
        image.assign(data, data + size);
    } else {
        image.assign(kSignature, kSignature + signatureSize);
        image.insert(image.end(), data, data + size);
    }
    mmd::CMQOObject document;
    if (document.LoadFromMemory(image.data(), image.size())) {
        for (const mmd::SMQOObject& object : document.GetObjects()) {
            for (const mmd::SMQOTriangle& triangle : object.triangles) {
                for (int32_t vertex : triangle.vertices) {
                    if (vertex < 0 || static_cast<size_t>(vertex) >= object.vertices.size())
                        __builtin_trap();
                }
            }
        }
    }
    return 0;
}
