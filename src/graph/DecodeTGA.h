// Truevision TGA decoder: uncompressed (type 2) and run-length (type 10) true-colour images of
// 24 or 32 bits per pixel.
#pragma once

#include "graph/Surface.h"

#include <cstddef>
#include <cstdint>

namespace cgdecoder {

class CDecodeTGA {
public:
    virtual ~CDecodeTGA() = default;

    // A new 32-bit RGBA image (top row first) with one reference, or null.
    CSurface* Decode(const uint8_t* data, size_t size);
};

}  // namespace cgdecoder
