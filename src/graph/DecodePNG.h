// PNG decoder on libpng, reading from memory. Palette, grey and 16-bit images come out as
// 8-bit RGBA.
#pragma once

#include "graph/Surface.h"

#include <cstddef>
#include <cstdint>

namespace cgdecoder {

class CDecodePNG {
public:
    virtual ~CDecodePNG() = default;

    // A new 32-bit RGBA image (top row first) with one reference, or null.
    CSurface* Decode(const uint8_t* data, size_t size);
};

}  // namespace cgdecoder
