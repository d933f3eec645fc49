/*
 * Copies each SPixel into a packed RGBA byte buffer and hands it to libpng's simplified write API.
 * That API is called twice: first to learn the encoded size, then to fill a buffer of that size. A
 * mismatched pixel count or any libpng failure returns an empty vector.
 */
#include "PNGWriter.h"

#include <png.h>

std::vector<uint8_t> CPNGWriter::Write(int width, int height,
                                       const std::vector<SPixel>& pixels) const
{
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return {};
    }
    std::vector<uint8_t> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgba[i * 4] = pixels[i].r;
        rgba[i * 4 + 1] = pixels[i].g;
        rgba[i * 4 + 2] = pixels[i].b;
        rgba[i * 4 + 3] = pixels[i].a;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null output buffer libpng only stores the needed byte count in size; a row stride of
    // 0 means rows are packed width * 4 bytes apart, top row first.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) == 0) {
        return {};
    }
    std::vector<uint8_t> bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr) == 0) {
        return {};
    }
    // The second call reports the bytes actually written, which the vector is trimmed to.
    bytes.resize(size);
    return bytes;
}
