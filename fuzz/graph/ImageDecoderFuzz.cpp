// Every image decoder behind the loader's content detection, on arbitrary bytes.
#include "graph/ImageLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSurfacePtr image(cgdecoder::DecodeImage(data, size));
    if (image) {
        // Touch the last pixel so that a wrong size or pitch shows under the sanitizers.
        volatile uint8_t last =
            image->GetPixelAddress(image->GetWidth() - 1, image->GetHeight() - 1)[3];
        (void)last;
    }
    return 0;
}
