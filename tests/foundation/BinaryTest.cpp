/*
 * Round-trips values through CFileImageMaker into CFileImageAnalyser, checks that reads which do
 * not fit fail without moving the cursor, exercises the allocate and resize rules of CMemory, and
 * feeds a zlib-compressed buffer to CZlibDecompressor with sizes and data that must fail. The
 * maker fills its own buffer, and the analyser reads GetData() and GetSize() back in the same
 * order the writes were made, so a change to the encoding on either side shows up as a mismatch
 * here.
 */
#include "foundation/FileImageAnalyser.h"
#include "foundation/FileImageMaker.h"
#include "foundation/Memory.h"
#include "foundation/ZlibDecompressor.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;

TEST(FileImageTest, MakerAndAnalyserRoundTripLittleEndian)
{
    CFileImageMaker maker;
    maker.WriteString("SCN");
    maker.WriteUInt32(0x04030201);
    maker.WriteUInt16(0xBEEF);
    maker.WriteByte(1);
    maker.WriteByte(2);
    maker.WriteFloat(-1.5f);
    maker.WriteBytes("ab\0cd", 5);
    // The string takes 4 bytes with its terminating zero, then 4 for the word, 2 for the half
    // word, 2 single bytes, 4 for the float and 5 raw bytes: 21 in all.
    ASSERT_EQ(maker.GetSize(), 4u + 4 + 2 + 2 + 4 + 5);
    // Index 4 is the first byte after "SCN" and its zero, so it must hold 0x01, the low byte of
    // 0x04030201.
    EXPECT_EQ(maker.GetData()[4], 0x01);  // least significant byte first

    CFileImageAnalyser reader(maker.GetData(), maker.GetSize());
    std::string magic, fixed;
    int32_t version = 0;
    uint16_t halfWord = 0;
    // two starts as true so that the false expected later can only come from the read.
    bool one = false, two = true;
    float value = 0;
    ASSERT_TRUE(reader.ReadString(magic));
    // The word is read back as signed; 0x04030201 is below 2^31, so the value is the same either
    // way.
    ASSERT_TRUE(reader.ReadInt32(version));
    ASSERT_TRUE(reader.ReadUInt16(halfWord));
    ASSERT_TRUE(reader.ReadBool(one));
    ASSERT_TRUE(reader.ReadBool(two));
    ASSERT_TRUE(reader.ReadFloat(value));
    ASSERT_TRUE(reader.ReadFixedString(5, fixed));
    EXPECT_EQ(magic, "SCN");
    EXPECT_EQ(version, 0x04030201);
    EXPECT_EQ(halfWord, 0xBEEF);
    EXPECT_TRUE(one);
    EXPECT_FALSE(two);  // only the byte 1 is true
    EXPECT_EQ(value, -1.5f);
    EXPECT_EQ(fixed, "ab");  // cut at the first zero, but all five bytes consumed
    // IsAtEnd shows that exactly the 21 written bytes were consumed, including the three after
    // "ab".
    EXPECT_TRUE(reader.IsAtEnd());
}

TEST(FileImageTest, ReadsThatDoNotFitFailAndKeepTheCursor)
{
    const uint8_t bytes[] = {'a', 'b', 'c', 1, 2, 3};
    CFileImageAnalyser reader(bytes, sizeof bytes);
    std::string text;
    int32_t word = 0;
    EXPECT_FALSE(reader.ReadString(text));  // no terminating zero
    EXPECT_EQ(reader.GetPosition(), 0u);
    // Seven bytes are asked for but only six exist, so the fixed-length read fails as well.
    EXPECT_FALSE(reader.ReadFixedString(7, text));
    EXPECT_FALSE(reader.Skip(7));
    ASSERT_TRUE(reader.Skip(3));
    // Only three bytes remain after the skip, one short of an int32, and the position stays at 3.
    EXPECT_FALSE(reader.ReadInt32(word));
    EXPECT_EQ(reader.GetPosition(), 3u);
    float floats[2];
    // SIZE_MAX / 2 floats at four bytes each is more than SIZE_MAX; in size_t arithmetic that
    // product would wrap to a small number that could seem to fit in the three bytes left.
    EXPECT_FALSE(reader.ReadFloats(floats, SIZE_MAX / 2));  // no overflow of count * 4
    uint16_t half = 0;
    EXPECT_TRUE(reader.ReadUInt16(half));
    // Bytes 1 and 2, read least significant first, give 0x0201, which proves the failed reads left
    // the cursor at 3.
    EXPECT_EQ(half, 0x0201);
}

TEST(MemoryTest, AllocateResizeAndClear)
{
    CMemory memory;
    // Allocate refuses zero and negative sizes, while Resize(0) succeeds and leaves no buffer, so
    // GetData returns null until the next Resize.
    EXPECT_FALSE(memory.Allocate(0));
    EXPECT_FALSE(memory.Allocate(-5));
    ASSERT_TRUE(memory.Allocate(16));
    EXPECT_EQ(memory.GetSize(), 16u);
    EXPECT_NE(memory.GetData(), nullptr);
    EXPECT_TRUE(memory.Resize(0));
    EXPECT_EQ(memory.GetSize(), 0u);
    EXPECT_EQ(memory.GetData(), nullptr);
    EXPECT_TRUE(memory.Resize(8));
    EXPECT_EQ(memory.GetSize(), 8u);
    EXPECT_TRUE(memory.IsValid());
    EXPECT_EQ(memory.GetKind(), 0);
}

TEST(ZlibDecompressorTest, InflatesWholeStreamsAndRefusesBadOnes)
{
    std::string original(5000, 'x');
    // Every seventh byte is replaced by its index cut to a char, so the data is not one repeated
    // byte.
    for (size_t i = 0; i < original.size(); i += 7) original[i] = static_cast<char>(i);
    // compressBound gives the largest size compress can produce; compress then lowers packedSize
    // to the real length.
    uLongf packedSize = compressBound(original.size());
    std::vector<uint8_t> packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize,
                       reinterpret_cast<const Bytef*>(original.data()), original.size()), Z_OK);

    auto* decompressor = new compressor::CZlibDecompressor;
    std::string output(original.size(), '\0');
    EXPECT_TRUE(decompressor->Decompress(output.data(), output.size(), packed.data(), packedSize));
    EXPECT_EQ(output, original);
    std::string tooLarge(original.size() + 1, '\0');
    // One byte more room than the stream fills is a failure, so the caller must know the exact
    // uncompressed size.
    EXPECT_FALSE(decompressor->Decompress(tooLarge.data(), tooLarge.size(), packed.data(), packedSize));
    // Half of the compressed bytes end before all 5000 output bytes are produced.
    EXPECT_FALSE(decompressor->Decompress(output.data(), output.size(), packed.data(), packedSize / 2));
    std::string tooSmall(100, '\0');
    // 100 bytes of room cannot hold the 5000 bytes the stream yields.
    EXPECT_FALSE(decompressor->Decompress(tooSmall.data(), tooSmall.size(), packed.data(), packedSize));
    // Flipping every bit of a byte early in the stream corrupts it, so inflation must fail.
    packed[3] ^= 0xFF;
    EXPECT_FALSE(decompressor->Decompress(output.data(), output.size(), packed.data(), packedSize));
    // AddRef takes the count to 2, so it was 1 after new, and the two Release calls bring it to
    // zero.
    decompressor->AddRef();
    EXPECT_EQ(decompressor->GetReferenceCount(), 2);
    decompressor->Release();
    decompressor->Release();  // deletes; LeakSanitizer would report otherwise
}

}  // namespace
