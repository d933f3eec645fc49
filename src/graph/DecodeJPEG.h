// JPEG decoder on libjpeg, reading from memory into RGB rows with alpha 255.
#pragma once

#include "graph/Surface.h"

#include <cstddef>
#include <cstdint>

namespace cgdecoder {

class CDecodeJPEG {
public:
    virtual ~CDecodeJPEG() = default;

    // A new 32-bit RGBA image (top row first, alpha flag clear) with one reference, or null.
    CSurface* Decode(const uint8_t* data, size_t size);
};

}  // namespace cgdecoder
