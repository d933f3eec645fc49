/*
 * Decodes an in-memory TGA image of type 2 or 10 at 24 or 32 bits into a new CSurface. The reader
 * walks the file in order: header, identification field, colour map, then pixels, raw or in
 * run-length packets. Pixels are written bottom row first as the file stores them. Rows are
 * swapped afterwards when the descriptor marks a top-down file. BGR(A) bytes become RGBA, with
 * alpha 255 for 24-bit pixels.
 */
#include "graph/DecodeTGA.h"

#include "foundation/FileImageAnalyser.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace cgdecoder {
namespace {

struct STargaHeader {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapEntryBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t descriptor = 0;
};

bool ReadHeader(fileimage::CFileImageAnalyser& reader, STargaHeader& header)
{
    // The two skips pass over the colour map's first-entry index and over the image's x and y
    // origin.
    return reader.ReadByte(header.idLength) && reader.ReadByte(header.colourMapType) &&
           reader.ReadByte(header.imageType) && reader.Skip(2) &&
           reader.ReadUInt16(header.colourMapLength) &&
           reader.ReadByte(header.colourMapEntryBits) && reader.Skip(4) &&
           reader.ReadUInt16(header.width) && reader.ReadUInt16(header.height) &&
           reader.ReadByte(header.bitsPerPixel) && reader.ReadByte(header.descriptor);
}

void StorePixel(const uint8_t* source, int bytesPerPixel, uint8_t* target)
{
    target[0] = source[2];
    target[1] = source[1];
    target[2] = source[0];
    target[3] = bytesPerPixel == 4 ? source[3] : 255;
}

}  // namespace

CSurface* CDecodeTGA::Decode(const uint8_t* data, size_t size)
{
    fileimage::CFileImageAnalyser reader(data, size);
    STargaHeader header;
    if (!ReadHeader(reader, header)) return nullptr;
    if (header.imageType != 2 && header.imageType != 10) return nullptr;
    if (header.bitsPerPixel != 24 && header.bitsPerPixel != 32) return nullptr;
    if (header.width == 0 || header.height == 0) return nullptr;
    // The identification field and a colour map, when present, lie between the header and the
    // pixels.
    size_t colourMapBytes =
        header.colourMapType == 1
            ? static_cast<size_t>(header.colourMapLength) * ((header.colourMapEntryBits + 7) / 8)
            : 0;
    if (!reader.Skip(header.idLength) || !reader.Skip(colourMapBytes)) return nullptr;

    const int bytesPerPixel = header.bitsPerPixel / 8;
    const size_t pixelCount = static_cast<size_t>(header.width) * header.height;
    const bool runLength = header.imageType == 10;
    // Checked before allocating: a run-length packet of 1 + bytes-per-pixel bytes gives at most
    // 128 pixels.
    if (!runLength && pixelCount * bytesPerPixel > reader.GetRemaining()) return nullptr;
    // Example: 24 bits with 400 bytes left allows raw images of up to 133 pixels and run-length
    // images of up to 400 / 4 * 128 = 12800 pixels.
    if (runLength && pixelCount > reader.GetRemaining() / (1 + bytesPerPixel) * 128) {
        return nullptr;
    }

    CSurfacePtr image(new CSurface);
    bool created = bytesPerPixel == 4 ? image->Create(header.width, header.height, 32)
                                      : image->CreateOpaque(header.width, header.height);
    if (!created) return nullptr;

    // Pixels arrive bottom row first; `index` counts them in file order.
    const int width = header.width;
    const int height = header.height;
    // In a 4 by 3 image, index 5 lands at column 1, row 3 - 1 - 1 = 1.
    auto target = [&](size_t index) {
        int row = height - 1 - static_cast<int>(index / width);
        return image->GetPixelAddress(static_cast<int>(index % width), row);
    };
    size_t index = 0;
    while (index < pixelCount) {
        if (!runLength) {
            // No bounds check per pixel: the raw pixel count was checked against the remaining
            // bytes before allocation.
            StorePixel(reader.GetCursor(), bytesPerPixel, target(index++));
            reader.Skip(bytesPerPixel);
            continue;
        }
        uint8_t packet;
        if (!reader.ReadByte(packet)) return nullptr;
        // The low seven bits hold the count minus one: packet 0x83 gives 4 pixels.
        size_t count = (packet & 0x7F) + 1u;
        // A packet running past the image is cut short, so target never leaves the surface.
        if (count > pixelCount - index) count = pixelCount - index;
        // A run packet repeats one stored pixel count times, then skips that single pixel; a raw
        // packet holds count pixels one after another.
        if (packet & 0x80) {
            if (!reader.CanRead(bytesPerPixel)) return nullptr;
            for (size_t i = 0; i < count; ++i) {
                StorePixel(reader.GetCursor(), bytesPerPixel, target(index++));
            }
            reader.Skip(bytesPerPixel);
        } else {
            if (!reader.CanRead(count * bytesPerPixel)) return nullptr;
            for (size_t i = 0; i < count; ++i) {
                StorePixel(reader.GetCursor(), bytesPerPixel, target(index++));
                reader.Skip(bytesPerPixel);
            }
        }
    }

    // Bit 5 of the descriptor: the file's first row is the top row.
    if (header.descriptor & 0x20) {
        // Surface rows hold 4 bytes per pixel whatever the file's depth, so width * 4 covers one
        // row.
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        std::vector<uint8_t> swap(rowBytes);
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::memcpy(swap.data(), image->GetPixelAddress(0, top), rowBytes);
            std::memcpy(image->GetPixelAddress(0, top), image->GetPixelAddress(0, bottom),
                        rowBytes);
            std::memcpy(image->GetPixelAddress(0, bottom), swap.data(), rowBytes);
        }
    }
    return image.release();
}

}  // namespace cgdecoder
