/*
 * Builds small image files in memory for the decoder tests. BMP and TGA are written field by field
 * through CFileImageMaker, JPEG through libjpeg's memory destination, and PNG through libpng with
 * a callback that appends to a vector. Every builder takes width × height SRgba values in
 * row-major, top-down order and lays them out in its format's own row and channel order. Palette
 * outputs list the distinct RGB colours in order of first appearance, ignoring alpha, and store
 * each pixel as its index in that list. Several layout choices make a decoder mistake change
 * colours: reordered BMP masks, filler low bytes in 16-bit PNG samples, and an unread TGA colour
 * map.
 */
#include "ImageTestFiles.h"

#include "foundation/FileImageMaker.h"

#include <jpeglib.h>
#include <cstdio>

#include <algorithm>

namespace test {

std::vector<uint8_t> MakeBmp(int width, int height, int bits, int infoSize,
                             const std::vector<SRgba>& pixels)
{
    // A palette is built only at 8 bits, matching colours on RGB alone.
    std::vector<SRgba> palette;
    if (bits == 8) {
        for (const SRgba& p : pixels) {
            auto same = [&](const SRgba& q) { return q.r == p.r && q.g == p.g && q.b == p.b; };
            if (std::find_if(palette.begin(), palette.end(), same) == palette.end()) {
                palette.push_back(p);
            }
        }
    }
    // Rows are padded to multiples of 4 bytes: 3 pixels at 24 bits give (72+31)/32·4 = 12 bytes,
    // and at 8 bits give 4.
    const int rowSize = (width * bits + 31) / 32 * 4;
    const int paletteBytes = static_cast<int>(palette.size()) * 4;
    // File header (14 bytes), info header, then the palette: 14+40+6·4 = 78 for the 8-bit, 40-byte
    // case.
    const int dataOffset = 14 + infoSize + paletteBytes;
    fileimage::CFileImageMaker file;
    file.WriteBytes("BM", 2);
    file.WriteUInt32(static_cast<uint32_t>(dataOffset + rowSize * height));
    file.WriteUInt32(0);
    file.WriteUInt32(static_cast<uint32_t>(dataOffset));
    // The info header follows: size, width, positive height, one plane, depth, compression, image
    // size, resolutions, colours used, important colours.
    file.WriteUInt32(static_cast<uint32_t>(infoSize));
    file.WriteInt32(width);
    file.WriteInt32(height);
    file.WriteUInt16(1);
    file.WriteUInt16(static_cast<uint16_t>(bits));
    file.WriteUInt32(infoSize > 40 ? 3 : 0);  // bit fields for the longer headers
    file.WriteUInt32(static_cast<uint32_t>(rowSize * height));
    file.WriteUInt32(2835);
    file.WriteUInt32(2835);
    file.WriteUInt32(static_cast<uint32_t>(palette.size()));
    file.WriteUInt32(0);
    if (infoSize > 40) {
        // Masks in an unusual order so that a decoder ignoring them gives other colours:
        // red in the top byte, green, blue, alpha in the bottom byte.
        file.WriteUInt32(0xFF000000u);
        file.WriteUInt32(0x00FF0000u);
        file.WriteUInt32(0x0000FF00u);
        file.WriteUInt32(0x000000FFu);
        // The 40-byte base plus four 4-byte masks make 56 bytes; the rest of a 108- or 124-byte
        // header is zero.
        for (int i = 56; i < infoSize; ++i) file.WriteByte(0);
    }
    // Palette entries are stored as blue, green, red and a zero byte.
    for (const SRgba& p : palette) {
        file.WriteByte(p.b);
        file.WriteByte(p.g);
        file.WriteByte(p.r);
        file.WriteByte(0);
    }
    // A positive height means the last picture row is stored first.
    for (int row = height - 1; row >= 0; --row) {
        int written = 0;
        for (int x = 0; x < width; ++x) {
            const SRgba& p = pixels[static_cast<size_t>(row * width + x)];
            if (bits == 8) {
                auto same = [&](const SRgba& q) { return q.r == p.r && q.g == p.g && q.b == p.b; };
                file.WriteByte(static_cast<uint8_t>(
                    std::find_if(palette.begin(), palette.end(), same) - palette.begin()));
                written += 1;
            } else if (bits == 16) {
                // 16-bit files get constant pixels; they only exist to be refused.
                file.WriteUInt16(0x7FFF);
                written += 2;
            } else if (bits == 32 && infoSize > 40) {
                // Packs the pixel to match the masks above: red in the top byte down to alpha in
                // the bottom.
                file.WriteUInt32(static_cast<uint32_t>(p.r) << 24 | p.g << 16 | p.b << 8 | p.a);
                written += 4;
            } else {
                // Without masks, pixels are stored as blue, green, red and, at 32 bits, alpha.
                file.WriteByte(p.b);
                file.WriteByte(p.g);
                file.WriteByte(p.r);
                written += 3;
                if (bits == 32) {
                    file.WriteByte(p.a);
                    written += 1;
                }
            }
        }
        // Pads each row up to rowSize.
        for (; written < rowSize; ++written) file.WriteByte(0);
    }
    return file.GetBytes();
}

std::vector<uint8_t> MakeTga(int width, int height, int bits, bool runLength, bool topLeft,
                             const std::vector<SRgba>& pixels, const std::string& id,
                             int colourMapEntries)
{
    fileimage::CFileImageMaker file;
    // ID length, colour map type, then image type: 10 is run-length truecolour and 2 is
    // uncompressed truecolour.
    file.WriteByte(static_cast<uint8_t>(id.size()));
    file.WriteByte(colourMapEntries > 0 ? 1 : 0);
    file.WriteByte(runLength ? 10 : 2);
    // The colour map spec (first index, entry count, 24-bit entries) comes next, then the x and y
    // origin.
    file.WriteUInt16(0);
    file.WriteUInt16(static_cast<uint16_t>(colourMapEntries));
    file.WriteByte(colourMapEntries > 0 ? 24 : 0);
    file.WriteUInt16(0);
    file.WriteUInt16(0);
    file.WriteUInt16(static_cast<uint16_t>(width));
    file.WriteUInt16(static_cast<uint16_t>(height));
    file.WriteByte(static_cast<uint8_t>(bits));
    // The descriptor's low bits give the 8 alpha bits for 32-bit pixels, and 0x20 marks a top-left
    // origin.
    file.WriteByte(static_cast<uint8_t>((bits == 32 ? 8 : 0) | (topLeft ? 0x20 : 0)));
    file.WriteBytes(id.data(), id.size());
    // Colour map entries take 3 bytes each and are filled with 0xEE, so reading them as pixels
    // would give wrong colours.
    for (int i = 0; i < colourMapEntries * 3; ++i) file.WriteByte(0xEE);

    std::vector<SRgba> ordered;  // file order
    for (int r = 0; r < height; ++r) {
        // A top-left origin stores rows top-down; otherwise the bottom row comes first.
        int row = topLeft ? r : height - 1 - r;
        for (int x = 0; x < width; ++x)
            ordered.push_back(pixels[static_cast<size_t>(row * width + x)]);
    }
    auto writePixel = [&](const SRgba& p) {
        file.WriteByte(p.b);
        file.WriteByte(p.g);
        file.WriteByte(p.r);
        if (bits == 32) file.WriteByte(p.a);
    };
    auto equal = [](const SRgba& a, const SRgba& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    if (!runLength) {
        for (const SRgba& p : ordered) writePixel(p);
    } else {
        // Runs of equal pixels become run packets, everything else single literal packets,
        // so both packet kinds appear.
        size_t i = 0;
        while (i < ordered.size()) {
            size_t run = 1;
            // A packet header stores count−1 in 7 bits, so a run is capped at 128.
            while (i + run < ordered.size() && run < 128 && equal(ordered[i + run], ordered[i])) {
                ++run;
            }
            if (run > 1) {
                // The high bit marks a run packet, followed by one pixel that repeats.
                file.WriteByte(static_cast<uint8_t>(0x80 | (run - 1)));
                writePixel(ordered[i]);
            } else {
                // Header 0 is a literal packet with one pixel.
                file.WriteByte(0);
                writePixel(ordered[i]);
            }
            i += run;
        }
    }
    // The 26-byte footer: zero extension and developer offsets, then the signature and its
    // terminating nul.
    file.WriteBytes("\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0", 26);
    return file.GetBytes();
}

std::vector<uint8_t> MakeJpeg(int width, int height, const std::vector<SRgba>& pixels)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The standard error manager is used, with no error recovery of its own.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates buffer and sets size as compression writes.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // Three RGB components; alpha is dropped.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 100, and TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&info, 100, TRUE);
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;  // no chroma blur
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const SRgba& p = pixels[static_cast<size_t>(y * width + x)];
            row[x * 3] = p.r;
            row[x * 3 + 1] = p.g;
            row[x * 3 + 2] = p.b;
        }
        JSAMPROW pointer = row.data();
        // Writes one scanline at a time, top-down.
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    // Copies the output before the compressor is destroyed and the buffer freed.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}

}  // namespace test

#include <png.h>

namespace test {
namespace {

// libpng write callback: appends each chunk of output to the vector registered as the I/O pointer.
void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Output goes to memory, so a flush has nothing to do.
void NoFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> MakePng(int width, int height, EPngKind kind, const std::vector<SRgba>& pixels,
                             bool interlaced)
{
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, AppendToVector, NoFlush);
    // The defaults describe 8-bit RGB; the switch adjusts them per kind.
    int colourType = PNG_COLOR_TYPE_RGB;
    int channels = 3;
    int depth = 8;
    switch (kind) {
        case EPngKind::Rgb:
            break;
        case EPngKind::Rgb16:
            depth = 16;
            break;
        case EPngKind::Rgba:
            colourType = PNG_COLOR_TYPE_RGB_ALPHA;
            channels = 4;
            break;
        case EPngKind::Grey:
            colourType = PNG_COLOR_TYPE_GRAY;
            channels = 1;
            break;
        case EPngKind::GreyAlpha:
            colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
            channels = 2;
            break;
        case EPngKind::PaletteWithTransparency:
            colourType = PNG_COLOR_TYPE_PALETTE;
            channels = 1;
            break;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<SRgba> palette;
    if (kind == EPngKind::PaletteWithTransparency) {
        for (const SRgba& p : pixels) {
            auto same = [&](const SRgba& q) { return q.r == p.r && q.g == p.g && q.b == p.b; };
            if (std::find_if(palette.begin(), palette.end(), same) == palette.end())
                palette.push_back(p);
        }
        std::vector<png_color> entries;
        for (const SRgba& p : palette) entries.push_back({p.r, p.g, p.b});
        png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
        // Needs at least two distinct colours. The last palette entry gets no transparency value
        // and stays opaque, while entry 0 is fully transparent.
        std::vector<png_byte> alpha(palette.size() - 1, 255);
        alpha[0] = 0;
        png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    }
    png_write_info(png, info);
    if (depth == 16) png_set_swap(png);  // rows below are little-endian 16-bit samples
    // Bytes per row, e.g. 3 pixels × 3 channels × 2 = 18 for Rgb16.
    const size_t rowBytes = static_cast<size_t>(width) * channels * (depth / 8);
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height),
                                           std::vector<uint8_t>(rowBytes));
    for (int y = 0; y < height; ++y) {
        uint8_t* out = rows[y].data();
        for (int x = 0; x < width; ++x) {
            const SRgba& p = pixels[static_cast<size_t>(y * width + x)];
            switch (kind) {
                case EPngKind::Rgb:
                    *out++ = p.r;
                    *out++ = p.g;
                    *out++ = p.b;
                    break;
                case EPngKind::Rgb16:
                    // With the swap, each sample is stored as 0x55 followed by the value, making
                    // the value its high byte: 200 becomes 0xC855.
                    for (uint8_t v : {p.r, p.g, p.b}) {
                        *out++ = 0x55;
                        *out++ = v;
                    }
                    break;
                case EPngKind::Rgba:
                    *out++ = p.r;
                    *out++ = p.g;
                    *out++ = p.b;
                    *out++ = p.a;
                    break;
                case EPngKind::Grey:
                    *out++ = p.r;
                    break;
                case EPngKind::GreyAlpha:
                    *out++ = p.r;
                    *out++ = p.a;
                    break;
                case EPngKind::PaletteWithTransparency: {
                    auto same = [&](const SRgba& q) {
                        return q.r == p.r && q.g == p.g && q.b == p.b;
                    };
                    *out++ = static_cast<uint8_t>(
                        std::find_if(palette.begin(), palette.end(), same) - palette.begin());
                    break;
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // All rows are passed at once, so libpng can produce the Adam7 passes itself for interlaced
    // output.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    // Frees both the write and info structures; bytes keeps the encoded file.
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace test
