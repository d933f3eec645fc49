/*
 * Decodes an in-memory Windows bitmap into a new CSurface. ReadHeader pulls the fields at fixed
 * offsets, and Decode checks them against the buffer size. It then converts each stored row,
 * bottom-up in the file, into a top-row-first RGBA row. Palette, 24-bit and plain 32-bit pixels
 * are reordered from BGR(A); 32-bit pixels with a 108- or 124-byte info header are split by their
 * four masks. CSurfacePtr holds the image until release() hands it to the caller.
 */
#include "graph/DecodeBMP.h"

#include "foundation/FileImageAnalyser.h"

namespace cgdecoder {
namespace {

struct SBitmapHeader {
    uint32_t dataOffset = 0;
    uint32_t infoSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitsPerPixel = 0;
};

bool ReadHeader(const uint8_t* data, size_t size, SBitmapHeader& header)
{
    fileimage::CFileImageAnalyser reader(data, size);
    // Skips the 2-byte signature and 8 bytes of file size and reserved fields, reads offset, info
    // size, width and height, skips the 2-byte plane count, then reads the bit depth; false if the
    // buffer ends first.
    return reader.Skip(10) && reader.ReadUInt32(header.dataOffset) &&
           reader.ReadUInt32(header.infoSize) && reader.ReadInt32(header.width) &&
           reader.ReadInt32(header.height) && reader.Skip(2) &&
           reader.ReadUInt16(header.bitsPerPixel);
}

// The channel a mask selects: value AND mask, shifted right by the mask's lowest set bit.
uint8_t TakeMasked(uint32_t value, uint32_t mask)
{
    if (mask == 0) return 0;
    // A mask of 0x0000FF00 keeps the second byte and shifts it right by 8.
    return static_cast<uint8_t>((value & mask) >> __builtin_ctz(mask));
}

}  // namespace

CSurface* CDecodeBMP::Decode(const uint8_t* data, size_t size)
{
    // 54 bytes is the 14-byte file header plus the 40-byte info header that every accepted layout
    // reads past.
    if (size <= 53) return nullptr;
    SBitmapHeader header;
    if (!ReadHeader(data, size, header)) return nullptr;
    const int bits = header.bitsPerPixel;
    if (bits != 8 && bits != 24 && bits != 32) return nullptr;
    // A negative height marks a top-down image, which is not accepted.
    if (header.width <= 0 || header.height <= 0) return nullptr;
    if (header.width > CSurface::kMaxDimension || header.height > CSurface::kMaxDimension) {
        return nullptr;
    }
    const size_t width = static_cast<size_t>(header.width);
    const size_t height = static_cast<size_t>(header.height);
    // Rows are padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes.
    const size_t rowSize = (width * bits + 31) / 32 * 4;
    // Written as a subtraction so dataOffset plus the pixel bytes is never summed and cannot
    // overflow.
    if (header.dataOffset > size || rowSize * height > size - header.dataOffset) return nullptr;

    const bool masked = bits == 32 && (header.infoSize == 108 || header.infoSize == 124);
    uint32_t masks[4] = {};
    if (masked) {
        fileimage::CFileImageAnalyser reader(data, size);
        // The masks follow the 40-byte info header at offset 54 in red, green, blue, alpha order,
        // matching target channels 0 to 3.
        if (!reader.Skip(54)) return nullptr;
        for (uint32_t& mask : masks) {
            if (!reader.ReadUInt32(mask)) return nullptr;
        }
    }
    // The palette follows the info header, whatever its size.
    const size_t paletteOffset = 14 + static_cast<size_t>(header.infoSize);

    CSurfacePtr image(new CSurface);
    bool created = bits == 32 ? image->Create(header.width, header.height, 32)
                              : image->CreateOpaque(header.width, header.height);
    if (!created) return nullptr;

    for (size_t row = 0; row < height; ++row) {
        // File rows are stored bottom-up, so image row 0 reads the last stored row.
        const uint8_t* source = data + header.dataOffset + (height - 1 - row) * rowSize;
        uint8_t* target = image->GetPixelAddress(0, static_cast<int>(row));
        for (size_t x = 0; x < width; ++x, target += 4) {
            if (bits == 8) {
                size_t entry = paletteOffset + static_cast<size_t>(source[x]) * 4;
                // Checked per pixel because the palette position comes from the header's info size
                // and each entry from the pixel value.
                if (paletteOffset > size || entry + 4 > size) return nullptr;
                target[0] = data[entry + 2];
                target[1] = data[entry + 1];
                target[2] = data[entry];
                target[3] = 255;
            } else if (bits == 24) {
                const uint8_t* pixel = source + x * 3;
                target[0] = pixel[2];
                target[1] = pixel[1];
                target[2] = pixel[0];
                target[3] = 255;
            } else if (masked) {
                const uint8_t* pixel = source + x * 4;
                uint32_t value = pixel[0] | pixel[1] << 8 | pixel[2] << 16 |
                                 static_cast<uint32_t>(pixel[3]) << 24;
                for (int channel = 0; channel < 4; ++channel) {
                    target[channel] = TakeMasked(value, masks[channel]);
                }
            } else {
                const uint8_t* pixel = source + x * 4;
                target[0] = pixel[2];
                target[1] = pixel[1];
                target[2] = pixel[0];
                target[3] = pixel[3];
            }
        }
    }
    return image.release();
}

}  // namespace cgdecoder
