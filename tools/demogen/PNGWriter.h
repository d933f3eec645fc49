// Encodes an RGBA image as a PNG file image through libpng.
#pragma once

#include <cstdint>
#include <vector>

struct SPixel {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};

class CPNGWriter {
public:
    CPNGWriter() = default;
    virtual ~CPNGWriter() = default;

    // Rows from the top; `pixels` holds width * height entries. Empty on failure.
    std::vector<uint8_t> Write(int width, int height, const std::vector<SPixel>& pixels) const;
};
