/*
 * Encode copies the caller's RGBA rows, which may be padded to `pitch` bytes, into a tightly
 * packed buffer, keeping alpha only when the image is not opaque, and then has libpng's simplified
 * API encode that buffer in two passes: one to measure, one to write. Write encodes to memory and
 * hands the bytes to WriteWholeFile. Each failure stores its text through Fail and returns false.
 */
#include "recording/PngWriter.h"

#include "foundation/FileSystem.h"

#include <png.h>

#include <cstring>

bool CPngWriter::Fail(std::string message)
{
    m_error = std::move(message);
    return false;
}

bool CPngWriter::Encode(const uint8_t* rgba, int width, int height, int pitch, bool isOpaque,
                        std::vector<uint8_t>& png)
{
    // Cleared first, so every failed call leaves `png` empty.
    png.clear();
    // Each source row must hold at least width * 4 bytes; a width of 10 needs a pitch of 40 or
    // more.
    if (rgba == nullptr || width <= 0 || height <= 0 || pitch < width * 4) {
        return Fail("not an RGBA image");
    }
    std::vector<uint8_t> pixels;
    const int channels = isOpaque ? 3 : 4;
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    pixels.resize(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        uint8_t* target = pixels.data() + rowBytes * static_cast<size_t>(y);
        if (!isOpaque) {
            std::memcpy(target, source, rowBytes);
            continue;
        }
        // Opaque rows keep the first 3 bytes of each 4-byte pixel, so a 2-pixel row of 8 bytes
        // becomes 6.
        for (int x = 0; x < width; ++x) std::memcpy(target + x * 3, source + x * 4, 3);
    }

    png_image image;
    // Zeroing clears every field, including the opaque pointer that libpng expects to be null
    // before a write.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = isOpaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer, libpng writes nothing and only stores the needed byte count in `size`.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(),
                                   static_cast<png_int_32>(rowBytes), nullptr)) {
        return Fail(std::string("libpng: ") + image.message);
    }
    png.resize(size);
    // This call encodes into the buffer sized by the first pass and sets `size` to the bytes it
    // actually wrote; the resize below trims to that count.
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(),
                                   static_cast<png_int_32>(rowBytes), nullptr)) {
        png.clear();
        return Fail(std::string("libpng: ") + image.message);
    }
    png.resize(size);
    return true;
}

bool CPngWriter::Write(std::string_view internalPath, const uint8_t* rgba, int width, int height,
                       int pitch, bool isOpaque)
{
    std::vector<uint8_t> png;
    if (!Encode(rgba, width, height, pitch, isOpaque, png)) return false;
    if (!filesystem::WriteWholeFile(internalPath, png)) {
        return Fail("the file cannot be written");
    }
    return true;
}
