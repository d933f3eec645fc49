/*
 * Tests the image decoder by building small BMP, TGA, PNG and JPEG pictures in memory with the
 * test helpers, passing them through DecodeImage, and comparing the 32-bit surfaces pixel by pixel
 * against the 3 × 2 reference. Format detection is checked on byte prefixes, which shows that
 * content rather than file extension picks the decoder. Damaged or unsupported inputs must give a
 * null surface. Real texture files from the test data cover larger and interlaced images.
 * LoadImage and LoadImageWithAlpha are run on files written into a temporary folder.
 */
#include "graph/ImageLoader.h"

#include "ImageTestFiles.h"
#include "TempFolder.h"
#include "TestData.h"
#include "foundation/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using cgdecoder::EImageFormat;
using test::SRgba;

// A 3 × 2 picture whose rows and columns all differ, so flips and channel swaps show.
const std::vector<SRgba> kPixels = {
    {255, 0, 0, 255}, {0, 255, 0, 128},    {0, 0, 255, 0},
    {10, 20, 30, 40}, {200, 100, 50, 255}, {255, 255, 255, 1},
};

// Wraps the decoder's result in CSurfacePtr, so tests can compare it with nullptr or hand .get()
// to ExpectPixels.
CSurfacePtr Decode(const std::vector<uint8_t>& bytes)
{
    return CSurfacePtr(cgdecoder::DecodeImage(bytes.data(), bytes.size()));
}

// Compares every pixel; alpha only when `withAlpha`, else it must be 255.
void ExpectPixels(const CSurface* image, int width, int height, const std::vector<SRgba>& pixels,
                  bool withAlpha, int tolerance = 0)
{
    // ASSERT_* in a void helper returns from ExpectPixels only, so a null or wrongly sized surface
    // skips the pixel loop while the calling test goes on.
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), width);
    ASSERT_EQ(image->GetHeight(), height);
    // Every format is expected to come out as 32 bits per pixel, with bytes in R, G, B, A order at
    // GetPixelAddress.
    ASSERT_EQ(image->GetBitsPerPixel(), 32);
    EXPECT_EQ(image->HasAlpha(), withAlpha);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = image->GetPixelAddress(x, y);
            // The reference is row-major from the top: (2, 1) in a 3-wide image is index 1·3+2 =
            // 5, the {255, 255, 255, 1} entry.
            const SRgba& e = pixels[static_cast<size_t>(y * width + x)];
            EXPECT_NEAR(p[0], e.r, tolerance) << x << "," << y;
            EXPECT_NEAR(p[1], e.g, tolerance) << x << "," << y;
            EXPECT_NEAR(p[2], e.b, tolerance) << x << "," << y;
            // Alpha is never tolerance-checked; images without alpha must carry exactly 255.
            EXPECT_EQ(p[3], withAlpha ? e.a : 255) << x << "," << y;
        }
    }
}

std::vector<uint8_t> ReadTestFile(const std::string& relative)
{
    std::vector<uint8_t> bytes;
    // EXPECT rather than ASSERT, so a missing file yields an empty vector, and the test fails
    // later when that empty vector does not decode.
    EXPECT_TRUE(filesystem::ReadWholeFile(test::TestDataInternalPath(relative), bytes)) << relative;
    return bytes;
}

TEST(ImageLoaderTest, DetectsFormatsByContentInOrder)
{
    auto detect = [](const std::string& bytes) {
        return cgdecoder::DetectImageFormat(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            bytes.size());
    };
    const std::string png("\x89PNG\r\n\x1a\n", 8);
    // Two bytes "BM" give None, while one extra byte makes it BMP.
    EXPECT_EQ(detect("BM"), EImageFormat::None);
    EXPECT_EQ(detect("BMx"), EImageFormat::BMP);
    // Three JPEG marker bytes fall through to TGA; the fourth byte makes it JPEG.
    EXPECT_EQ(detect("\xFF\xD8\xFF"), EImageFormat::TGA);  // JPEG needs four bytes
    EXPECT_EQ(detect("\xFF\xD8\xFF\xE0"), EImageFormat::JPEG);
    EXPECT_EQ(detect(png), EImageFormat::TGA);  // PNG needs nine bytes
    EXPECT_EQ(detect(png + "x"), EImageFormat::PNG);
    EXPECT_EQ(detect("DDS |"), EImageFormat::DDS);
    // QXP is a PNG signature whose first three bytes are replaced by "QXP", and it needs the same
    // nine bytes as PNG.
    EXPECT_EQ(detect("QXP" + png.substr(3) + "x"), EImageFormat::QXP);
    EXPECT_EQ(detect("random bytes"), EImageFormat::TGA);
    // A footer signature wins over "QXP" at the start.
    EXPECT_EQ(detect(std::string("QXP") + std::string(8, '\0') + "TRUEVISION-XFILE." +
                     std::string(1, '\0')),
              EImageFormat::TGA);
}

TEST(ImageLoaderTest, RefusesShortDdsAndUnknownFiles)
{
    // The two-byte "BM" is detected as None, so nothing is decoded.
    EXPECT_EQ(Decode({'B', 'M'}), nullptr);
    std::vector<uint8_t> shortBmp = test::MakeBmp(3, 2, 24, 40, kPixels);
    // 40 bytes end inside the 14-byte file header plus 40-byte info header.
    shortBmp.resize(40);
    EXPECT_EQ(Decode(shortBmp), nullptr);
    std::vector<uint8_t> dds(128, 0);
    dds[0] = 'D', dds[1] = 'D', dds[2] = 'S', dds[3] = ' ';
    // Only the magic is set, and every other header field is zero.
    EXPECT_EQ(Decode(dds), nullptr);
    std::string text = "this is not an image at all";
    // Text like this is detected as TGA (see "random bytes" above), so the TGA decoder is the one
    // that must reject it.
    EXPECT_EQ(Decode(std::vector<uint8_t>(text.begin(), text.end())), nullptr);
}

TEST(ImageLoaderTest, DecodesBitmapDepthsAndHeaders)
{
    // 24-bit pixels carry no alpha; 32-bit ones do.
    ExpectPixels(Decode(test::MakeBmp(3, 2, 24, 40, kPixels)).get(), 3, 2, kPixels, false);
    ExpectPixels(Decode(test::MakeBmp(3, 2, 32, 40, kPixels)).get(), 3, 2, kPixels, true);
    // The 108- and 124-byte headers come with bit-field masks in an unusual order, so correct
    // colours show that the masks are honoured.
    ExpectPixels(Decode(test::MakeBmp(3, 2, 32, 108, kPixels)).get(), 3, 2, kPixels, true);
    ExpectPixels(Decode(test::MakeBmp(3, 2, 32, 124, kPixels)).get(), 3, 2, kPixels, true);
    // 8-bit data is a palette of the six distinct colours, which has no alpha.
    ExpectPixels(Decode(test::MakeBmp(3, 2, 8, 40, kPixels)).get(), 3, 2, kPixels, false);
    // The palette follows a 124-byte header too.
    ExpectPixels(Decode(test::MakeBmp(3, 2, 8, 124, kPixels)).get(), 3, 2, kPixels, false);
}

TEST(ImageLoaderTest, RefusesUnsupportedAndDamagedBitmaps)
{
    // MakeBmp writes constant 0x7FFF pixels at 16 bits, and this depth must be refused.
    EXPECT_EQ(Decode(test::MakeBmp(3, 2, 16, 40, kPixels)), nullptr);
    std::vector<uint8_t> topDown = test::MakeBmp(3, 2, 24, 40, kPixels);
    // Bytes 22–25 hold the height; FE FF FF FF little-endian is −2, which marks a top-down bitmap.
    topDown[22] = 0xFE, topDown[23] = topDown[24] = topDown[25] = 0xFF;  // height -2
    EXPECT_EQ(Decode(topDown), nullptr);
    std::vector<uint8_t> truncated = test::MakeBmp(3, 2, 24, 40, kPixels);
    // Each row is 12 bytes (9 of pixels and 3 of padding), so dropping the final padding byte
    // already counts as truncation.
    truncated.pop_back();
    EXPECT_EQ(Decode(truncated), nullptr);
    std::vector<uint8_t> farOffset = test::MakeBmp(3, 2, 24, 40, kPixels);
    // Bytes 10–13 are the pixel data offset, now far past the end of the file.
    farOffset[10] = farOffset[11] = farOffset[12] = farOffset[13] = 0xFF;
    EXPECT_EQ(Decode(farOffset), nullptr);
    std::vector<uint8_t> huge = test::MakeBmp(3, 2, 24, 40, kPixels);
    // Bytes 18–21 are the width, now 0x0FFFFFFF.
    huge[18] = huge[19] = huge[20] = 0xFF, huge[21] = 0x0F;  // width far beyond the data
    EXPECT_EQ(Decode(huge), nullptr);
}

TEST(ImageLoaderTest, DecodesRealBitmaps)
{
    // A bitmap stored under another extension, decoded by content alone.
    CSurfacePtr image = Decode(ReadTestFile("mmdagent-ex-example/glasses/es5.sph"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 256);
    EXPECT_EQ(image->GetHeight(), 256);
    EXPECT_FALSE(image->HasAlpha());
    EXPECT_EQ(image->GetPixelAddress(17, 200)[3], 255);
}

TEST(ImageLoaderTest, DecodesTargaInEveryLayout)
{
    for (int bits : {24, 32}) {
        for (bool runLength : {false, true}) {
            for (bool topLeft : {false, true}) {
                SCOPED_TRACE(std::to_string(bits) + (runLength ? " rle" : " raw") +
                             (topLeft ? " top-left" : " bottom-left"));
                ExpectPixels(Decode(test::MakeTga(3, 2, bits, runLength, topLeft, kPixels)).get(),
                             3, 2, kPixels, bits == 32);
                // An identification field and a colour map are skipped, not read as pixels.
                ExpectPixels(Decode(test::MakeTga(3, 2, bits, runLength, topLeft, kPixels,
                                                  "made by hand", 5))
                                 .get(),
                             3, 2, kPixels, bits == 32);
            }
        }
    }
}

TEST(ImageLoaderTest, TopLeftTargaComesOutFlippedAgainstTheSameBytesWithoutTheBit)
{
    std::vector<uint8_t> bytes = test::MakeTga(3, 2, 24, false, false, kPixels);
    // Byte 17 is the image descriptor, and 0x20 marks the origin as top-left. The bytes were
    // written bottom-up, so the two rows come out swapped.
    bytes[17] |= 0x20;
    CSurfacePtr flipped = Decode(bytes);
    ASSERT_NE(flipped, nullptr);
    // Expected order is row 1 and then row 0 of the reference.
    std::vector<SRgba> upsideDown(kPixels.begin() + 3, kPixels.end());
    upsideDown.insert(upsideDown.end(), kPixels.begin(), kPixels.begin() + 3);
    ExpectPixels(flipped.get(), 3, 2, upsideDown, false);
}

TEST(ImageLoaderTest, RefusesDamagedTarga)
{
    std::vector<uint8_t> rle = test::MakeTga(3, 2, 32, true, false, kPixels);
    // With 32-bit pixels that all differ, each packet is 1 header byte plus 4 pixel bytes, so 8
    // bytes stop inside the second packet.
    rle.resize(18 + 8);  // the data ends inside the packets; no footer is left
    EXPECT_EQ(Decode(rle), nullptr);
    std::vector<uint8_t> raw = test::MakeTga(3, 2, 24, false, false, kPixels);
    // An 18-byte header plus five of the six 3-byte pixels.
    raw.resize(18 + 3 * 5);
    EXPECT_EQ(Decode(raw), nullptr);
    std::vector<uint8_t> greyType = test::MakeTga(3, 2, 24, false, false, kPixels);
    // Byte 2 is the image type; 3 must be refused.
    greyType[2] = 3;
    EXPECT_EQ(Decode(greyType), nullptr);
    std::vector<uint8_t> depth16 = test::MakeTga(3, 2, 24, false, false, kPixels);
    // Byte 16 is the pixel depth; 16 must be refused.
    depth16[16] = 16;
    EXPECT_EQ(Decode(depth16), nullptr);
    std::vector<uint8_t> noWidth = test::MakeTga(3, 2, 24, false, false, kPixels);
    // Byte 12 is the low byte of the little-endian width, so the width becomes 0.
    noWidth[12] = 0;
    EXPECT_EQ(Decode(noWidth), nullptr);
}

TEST(ImageLoaderTest, DecodesPngKinds)
{
    using test::EPngKind;
    std::vector<SRgba> grey;
    // Grey pictures take their level from the red channel, as MakePng does.
    for (const SRgba& p : kPixels) grey.push_back({p.r, p.r, p.r, p.a});
    ExpectPixels(Decode(test::MakePng(3, 2, EPngKind::Rgb, kPixels)).get(), 3, 2, kPixels, false);
    // 16-bit samples have 0x55 as the low byte, so an exact match means the decoder keeps the high
    // byte.
    ExpectPixels(Decode(test::MakePng(3, 2, EPngKind::Rgb16, kPixels)).get(), 3, 2, kPixels, false);
    ExpectPixels(Decode(test::MakePng(3, 2, EPngKind::Rgba, kPixels)).get(), 3, 2, kPixels, true);
    // The final true makes this PNG interlaced.
    ExpectPixels(Decode(test::MakePng(3, 2, EPngKind::Rgba, kPixels, true)).get(), 3, 2, kPixels,
                 true);
    ExpectPixels(Decode(test::MakePng(3, 2, EPngKind::Grey, grey)).get(), 3, 2, grey, false);
    ExpectPixels(Decode(test::MakePng(3, 2, EPngKind::GreyAlpha, grey)).get(), 3, 2, grey, true);
    // Palette entry 0 is transparent; the last entry lies beyond the transparency chunk.
    std::vector<SRgba> paletted = kPixels;
    for (SRgba& p : paletted) p.a = 255;
    // The six colours are distinct, so the palette has six entries and the transparency chunk has
    // five. Entry 0 (the first pixel) is transparent, and the sixth stays opaque.
    paletted[0].a = 0;
    ExpectPixels(Decode(test::MakePng(3, 2, EPngKind::PaletteWithTransparency, paletted)).get(), 3,
                 2, paletted, true);
}

TEST(ImageLoaderTest, DecodesRealPngTexturesAndTheirQxpTwins)
{
    struct SCase {
        const char* path;
        int width, height;
        bool alpha;
    };
    const SCase cases[] = {
        {"gene/light/face.png", 1024, 1024, false},
        {"gene/light/extra.png", 1024, 1024, true},
        {"gene/light/pale.png", 1024, 1024, true},
        {"mmdagent-ex-example/glasses/glasses.png", 640, 969, false},  // interlaced
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> bytes = ReadTestFile(c.path);
        CSurfacePtr image = Decode(bytes);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), c.width);
        EXPECT_EQ(image->GetHeight(), c.height);
        EXPECT_EQ(image->HasAlpha(), c.alpha);

        // Turns the PNG into its QXP twin, which must decode to identical rows.
        bytes[0] = 'Q', bytes[1] = 'X', bytes[2] = 'P';
        CSurfacePtr twin = Decode(bytes);
        ASSERT_NE(twin, nullptr);
        for (int y = 0; y < c.height; ++y) {
            // Compares width·4 bytes per row through GetPixelAddress, so only pixel bytes are
            // compared, row by row.
            ASSERT_EQ(0, std::memcmp(image->GetPixelAddress(0, y), twin->GetPixelAddress(0, y),
                                     static_cast<size_t>(c.width) * 4))
                << "row " << y;
        }
    }
}

TEST(ImageLoaderTest, RefusesDamagedPng)
{
    std::vector<uint8_t> bytes = ReadTestFile("gene/light/eye_msk.png");
    // Keeps the first half of the file.
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + bytes.size() / 2);
    EXPECT_EQ(Decode(truncated), nullptr);
    std::vector<uint8_t> corrupted = bytes;
    corrupted[bytes.size() / 2] ^= 0x5A;  // inside the image data: its checksum no longer holds
    EXPECT_EQ(Decode(corrupted), nullptr);
    // 33 bytes are the 8-byte signature plus the 25-byte IHDR chunk (length, type, 13 data bytes,
    // CRC), with no image data.
    std::vector<uint8_t> headerOnly(bytes.begin(), bytes.begin() + 33);
    EXPECT_EQ(Decode(headerOnly), nullptr);
}

TEST(ImageLoaderTest, DecodesJpegWithoutAlpha)
{
    // Flat 8 × 8 blocks survive JPEG at best quality almost exactly.
    std::vector<SRgba> blocks;
    // 16 × 16 pixels: a red block at the top left, green at the top right, and blue across the
    // bottom half.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            blocks.push_back(y < 8 ? (x < 8 ? SRgba{200, 40, 40, 255} : SRgba{40, 200, 40, 255})
                                   : SRgba{40, 40, 200, 255});
        }
    }
    std::vector<uint8_t> jpeg = test::MakeJpeg(16, 16, blocks);
    // A tolerance of 6 absorbs the small JPEG rounding.
    ExpectPixels(Decode(jpeg).get(), 16, 16, blocks, false, 6);
    jpeg.resize(jpeg.size() / 3);
    CSurfacePtr damaged = Decode(jpeg);  // libjpeg pads a cut stream; it must not crash
    // A cut stream may decode or fail; only the width is checked when it decodes.
    if (damaged) {
        EXPECT_EQ(damaged->GetWidth(), 16);
    }
    // The start-of-image marker and an APP0 marker whose 16-byte segment is missing.
    std::vector<uint8_t> headerOnly = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
    EXPECT_EQ(Decode(headerOnly), nullptr);
}

TEST(ImageLoaderTest, LoadImageReadsFilesWhole)
{
    test::CTempFolder folder;
    std::vector<uint8_t> tga = test::MakeTga(3, 2, 32, true, false, kPixels);
    folder.WriteFile("picture.bmp", std::string(tga.begin(), tga.end()));  // extension lies
    folder.WriteFile("empty.png", "");
    CSurfacePtr image(LoadImage(folder.Internal("picture.bmp")));
    ExpectPixels(image.get(), 3, 2, kPixels, true);
    // Both an empty file and a missing file give null.
    EXPECT_EQ(LoadImage(folder.Internal("empty.png")), nullptr);
    EXPECT_EQ(LoadImage(folder.Internal("missing.png")), nullptr);
}

TEST(ImageLoaderTest, LoadImageWithAlphaTakesRedOfTheSecondImage)
{
    test::CTempFolder folder;
    // Only the red channel of the mask matters; the green and blue values must not reach alpha.
    std::vector<SRgba> mask = {{7, 0, 0, 255},   {70, 1, 1, 255},  {140, 2, 2, 255},
                               {210, 3, 3, 255}, {255, 4, 4, 255}, {0, 5, 5, 255}};
    std::vector<uint8_t> colour = test::MakeBmp(3, 2, 24, 40, kPixels);
    std::vector<uint8_t> alpha = test::MakeBmp(3, 2, 24, 40, mask);
    std::vector<uint8_t> wide = test::MakeBmp(6, 1, 24, 40, kPixels);
    folder.WriteFile("c.bmp", std::string(colour.begin(), colour.end()));
    folder.WriteFile("a.bmp", std::string(alpha.begin(), alpha.end()));
    folder.WriteFile("w.bmp", std::string(wide.begin(), wide.end()));

    std::vector<SRgba> expected = kPixels;
    // Expected alpha is the mask's red, e.g. 7 for the first pixel and 0 for the last.
    for (size_t i = 0; i < expected.size(); ++i) expected[i].a = mask[i].r;
    CSurfacePtr combined(LoadImageWithAlpha(folder.Internal("c.bmp"), folder.Internal("a.bmp")));
    ExpectPixels(combined.get(), 3, 2, expected, true);
    // A 6 × 1 mask has the same pixel count but other dimensions, which is refused.
    EXPECT_EQ(LoadImageWithAlpha(folder.Internal("c.bmp"), folder.Internal("w.bmp")), nullptr);
    EXPECT_EQ(LoadImageWithAlpha(folder.Internal("c.bmp"), folder.Internal("none.bmp")), nullptr);
}

}  // namespace
