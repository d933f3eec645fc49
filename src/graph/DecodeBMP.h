// Windows bitmap decoder: 8-bit palette, 24-bit and 32-bit bottom-up images, and 32-bit images
// with the channel masks of the 108- and 124-byte info headers.
#pragma once

#include "graph/Surface.h"

#include <cstddef>
#include <cstdint>

namespace cgdecoder {

class CDecodeBMP {
public:
    virtual ~CDecodeBMP() = default;

    // A new 32-bit RGBA image (top row first) with one reference, or null.
    CSurface* Decode(const uint8_t* data, size_t size);
};

}  // namespace cgdecoder
