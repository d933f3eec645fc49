/*
 * Picks a decoder for an image from its leading bytes, or from a TGA footer, never from the path,
 * and passes the bytes to it. LoadImage reads a whole file into memory before decoding.
 * LoadImageWithAlpha loads two images and merges them into a new 32-bit one. Every failure,
 * including a failed allocation, returns null.
 */
#include "graph/ImageLoader.h"

#include "foundation/FileSystem.h"
#include "graph/DecodeBMP.h"
#include "graph/DecodeJPEG.h"
#include "graph/DecodePNG.h"
#include "graph/DecodeTGA.h"

#include <cstring>
#include <new>
#include <vector>

namespace cgdecoder {
namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// True when the file ends in a zero byte preceded by one of the two accepted TGA footer
// signatures, which together take the last 18 bytes.
bool HasTargaFooter(const uint8_t* data, size_t size)
{
    if (size < 18 || data[size - 1] != 0) return false;
    const char* signature = reinterpret_cast<const char*>(data + size - 18);
    return std::memcmp(signature, "TRUEVISION-XFILE.", 17) == 0 ||
           std::memcmp(signature, "TRUEVISION-TARGA", 16) == 0;
}

}  // namespace

EImageFormat DetectImageFormat(const uint8_t* data, size_t size)
{
    // Fewer than three bytes cannot hold any signature checked below, so such input never reaches
    // a decoder.
    if (size < 3) return EImageFormat::None;
    if (data[0] == 'B' && data[1] == 'M') return EImageFormat::BMP;
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return EImageFormat::JPEG;
    }
    // PNG needs nine bytes: the eight-byte signature plus at least one more.
    if (size >= 9 && std::memcmp(data, kPngSignature, 8) == 0) return EImageFormat::PNG;
    // DDS is recognised only so that it is not handed to the TGA decoder; DecodeImage returns null
    // for it.
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) return EImageFormat::DDS;
    // The footer test comes before the QXP test, so a QXP-headed file with a valid TGA footer goes
    // to the TGA decoder.
    if (HasTargaFooter(data, size)) return EImageFormat::TGA;
    if (data[0] == 'Q' && data[1] == 'X' && data[2] == 'P') return EImageFormat::QXP;
    // Bytes that match nothing still go to the TGA decoder, because a TGA file without a footer
    // has no signature to test.
    return EImageFormat::TGA;
}

CSurface* DecodeImage(const uint8_t* data, size_t size)
{
    switch (DetectImageFormat(data, size)) {
        case EImageFormat::BMP:
            return CDecodeBMP().Decode(data, size);
        case EImageFormat::JPEG:
            return CDecodeJPEG().Decode(data, size);
        case EImageFormat::PNG:
            return CDecodePNG().Decode(data, size);
        case EImageFormat::TGA:
            return CDecodeTGA().Decode(data, size);
        case EImageFormat::QXP: {
            // A PNG whose first three signature bytes were overwritten.
            std::vector<uint8_t> restored;
            try {
                restored.assign(data, data + size);
            } catch (const std::bad_alloc&) {
                // A copy too large to allocate fails like an undecodable image.
                return nullptr;
            }
            restored[0] = 0x89;
            restored[1] = 'P';
            restored[2] = 'N';
            return CDecodePNG().Decode(restored.data(), restored.size());
        }
        case EImageFormat::DDS:
        case EImageFormat::None:
            return nullptr;
    }
    return nullptr;
}

}  // namespace cgdecoder

CSurface* LoadImage(std::string_view path)
{
    std::vector<uint8_t> bytes;
    try {
        // An empty file is rejected here and never reaches format detection.
        if (!filesystem::ReadWholeFile(path, bytes) || bytes.empty()) return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return cgdecoder::DecodeImage(bytes.data(), bytes.size());
}

CSurface* LoadImageWithAlpha(std::string_view colourPath, std::string_view alphaPath)
{
    CSurfacePtr colour(LoadImage(colourPath));
    CSurfacePtr alpha(LoadImage(alphaPath));
    // Both images must load and be valid; a missing alpha file fails the whole load.
    if (!colour || !alpha || !colour->IsValid() || !alpha->IsValid()) return nullptr;
    const int width = colour->GetWidth();
    const int height = colour->GetHeight();
    if (alpha->GetWidth() != width || alpha->GetHeight() != height) return nullptr;
    CSurfacePtr combined(new CSurface);
    if (!combined->Create(width, height, 32)) return nullptr;
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = colour->GetPixelAddress(0, y);
        const uint8_t* mask = alpha->GetPixelAddress(0, y);
        uint8_t* target = combined->GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            target[x * 4 + 0] = source[x * 4 + 0];
            target[x * 4 + 1] = source[x * 4 + 1];
            target[x * 4 + 2] = source[x * 4 + 2];
            // Each pixel is read as 4 bytes in both sources. Alpha is the first byte of the mask
            // pixel; for x = 2, colour bytes 8 to 10 and mask byte 8 are read.
            target[x * 4 + 3] = mask[x * 4];
        }
    }
    // The caller receives the only reference to the merged image.
    return combined.release();
}
