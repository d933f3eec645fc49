// Small image files built in memory for the decoder tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct SRgba {
    uint8_t r, g, b, a;
};

// A BMP of the given bits per pixel (8, 16, 24 or 32) and info-header size (40, 108 or 124);
// pixels are given top row first. 8-bit files get a palette of the distinct colours.
std::vector<uint8_t> MakeBmp(int width, int height, int bits, int infoSize,
                             const std::vector<SRgba>& pixels);

// A type-2 or type-10 TGA of 24 or 32 bits with an optional identification field and colour
// map; pixels top row first; the descriptor's top-left bit when asked.
std::vector<uint8_t> MakeTga(int width, int height, int bits, bool runLength, bool topLeft,
                             const std::vector<SRgba>& pixels, const std::string& id = "",
                             int colourMapEntries = 0);

// A baseline JPEG encoded with libjpeg at the best quality.
std::vector<uint8_t> MakeJpeg(int width, int height, const std::vector<SRgba>& pixels);

}  // namespace test

namespace test {

enum class EPngKind { Rgb, Rgba, Grey, GreyAlpha, PaletteWithTransparency, Rgb16 };

// A PNG written by libpng; for the palette kind the first palette entry gets alpha 0 and the
// transparency chunk is one entry shorter than the palette.
std::vector<uint8_t> MakePng(int width, int height, EPngKind kind, const std::vector<SRgba>& pixels,
                             bool interlaced = false);

}  // namespace test
