// The image loader: reads image files whole and decodes them by their contents (BMP, JPEG, PNG,
// the "QXP"-signed PNG, TGA), never by their extension.
#pragma once

#include "graph/Surface.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cgdecoder {

enum class EImageFormat { None, BMP, JPEG, PNG, DDS, TGA, QXP };

// The decoder a file's bytes go to, in the loader's order of signatures.
EImageFormat DetectImageFormat(const uint8_t* data, size_t size);

// A new image with one reference, or null when no decoder accepts the bytes.
CSurface* DecodeImage(const uint8_t* data, size_t size);

}  // namespace cgdecoder

// The image of a file (internal path), or null for an empty, unreadable or undecodable file.
CSurface* LoadImage(std::string_view path);

// A new 32-bit image with alpha whose colour comes from the first file and whose alpha is the
// red channel of the second; null unless both load and have the same size.
CSurface* LoadImageWithAlpha(std::string_view colourPath, std::string_view alphaPath);
