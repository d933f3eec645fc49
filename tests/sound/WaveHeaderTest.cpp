// The WAVE chunk walker over crafted images.
#include "sound/WaveHeader.h"

#include "foundation/FileImageMaker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sound::CWaveHeader;

// Writes a fmt chunk declaring 44100 Hz, with byte rate and block align derived from channels and
// bits. A size above 16 pads the body with zeros to the declared length, so size 18 adds two zero
// bytes.
void WriteFormat(fileimage::CFileImageMaker& maker, uint16_t tag, uint16_t channels, uint16_t bits,
                 uint32_t size = 16)
{
    maker.WriteBytes("fmt ", 4);
    maker.WriteUInt32(size);
    maker.WriteUInt16(tag);
    maker.WriteUInt16(channels);
    maker.WriteUInt32(44100);
    maker.WriteUInt32(44100u * channels * bits / 8);
    maker.WriteUInt16(static_cast<uint16_t>(channels * bits / 8));
    maker.WriteUInt16(bits);
    for (uint32_t i = 16; i < size; ++i) maker.WriteByte(0);
}

// The tests expect parsing to succeed with a RIFF size of zero, so the chunk walk has to rely on
// the image's actual length.
fileimage::CFileImageMaker RiffStart()
{
    fileimage::CFileImageMaker maker;
    maker.WriteBytes("RIFF", 4);
    maker.WriteUInt32(0);  // not trusted
    maker.WriteBytes("WAVE", 4);
    return maker;
}

TEST(WaveHeaderTest, FindsFormatAndDataPastOtherChunks)
{
    fileimage::CFileImageMaker maker = RiffStart();
    // A chunk the parser must step over: 4 bytes are written for a declared size of 3, so the
    // walker reaches fmt only if it skips the pad byte.
    maker.WriteBytes("LIST", 4);
    maker.WriteUInt32(3);  // odd size: one pad byte follows
    maker.WriteBytes("abc\0", 4);
    WriteFormat(maker, 1, 2, 16);
    maker.WriteBytes("data", 4);
    maker.WriteUInt32(8);
    maker.WriteBytes("\1\0\2\0\3\0\4\0", 8);
    maker.WriteBytes("junk", 4);  // trailing bytes after the data are ignored

    CWaveHeader header;
    ASSERT_TRUE(header.Parse(maker.GetData(), maker.GetSize())) << header.GetError();
    EXPECT_TRUE(header.IsPcm());
    EXPECT_EQ(header.GetChannels(), 2);
    EXPECT_EQ(header.GetSampleRate(), 44100u);
    EXPECT_EQ(header.GetBitsPerSample(), 16);
    // Block align is channels times bytes per sample: 2 × 2 = 4.
    EXPECT_EQ(header.GetBlockAlign(), 4);
    EXPECT_EQ(header.GetDataSize(), 8u);
    // The data bytes are 1,0,2,0,…, so offset 2 holds 2, which shows that GetData points at the
    // data chunk body.
    EXPECT_EQ(header.GetData()[2], 2);
}

TEST(WaveHeaderTest, ExtensibleFormatIsPcmOnlyWithThePcmSubformat)
{
    // Runs once with subformat 1 and once with 3; only the first should count as PCM.
    for (uint8_t subformat : {uint8_t{1}, uint8_t{3}}) {
        fileimage::CFileImageMaker maker = RiffStart();
        maker.WriteBytes("fmt ", 4);
        // 40 bytes: the 16-byte base, a 2-byte extension size, and the 22 extension bytes it
        // declares (valid bits, channel mask, 16-byte subformat).
        maker.WriteUInt32(40);
        maker.WriteUInt16(0xFFFE);
        maker.WriteUInt16(2);
        maker.WriteUInt32(48000);
        maker.WriteUInt32(192000);
        maker.WriteUInt16(4);
        maker.WriteUInt16(16);
        maker.WriteUInt16(22);
        maker.WriteUInt16(16);
        maker.WriteUInt32(3);
        // Only the first byte varies with the loop; the other 15 bytes are the same in both runs.
        const uint8_t guid[16] = {subformat, 0, 0, 0,    0, 0,    0x10, 0,
                                  0x80,      0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        maker.WriteBytes(guid, 16);
        maker.WriteBytes("data", 4);
        maker.WriteUInt32(4);
        maker.WriteUInt32(0);
        CWaveHeader header;
        ASSERT_TRUE(header.Parse(maker.GetData(), maker.GetSize()));
        EXPECT_EQ(header.IsPcm(), subformat == 1);
    }
}

TEST(WaveHeaderTest, MalformedImagesAreRefused)
{
    struct SCase {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Applies a case body to a maker that already holds the RIFF/WAVE header and returns the
    // finished bytes.
    auto build = [](auto&& body) {
        fileimage::CFileImageMaker maker = RiffStart();
        body(maker);
        return maker.GetBytes();
    };
    // The cases cover each stage of the walk: the outer header, a truncated chunk header, a
    // missing or undersized fmt, data ahead of fmt, and chunk sizes that run past the image.
    const std::vector<SCase> cases = {
        {"empty", {}},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"not WAVE", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}},
        {"no chunks", build([](auto&) {})},
        {"cut chunk header", build([](auto& m) {
             m.WriteBytes("fmt ", 4);
             m.WriteUInt16(16);
         })},
        {"no data chunk", build([](auto& m) { WriteFormat(m, 1, 1, 16); })},
        {"fmt below 16", build([](auto& m) {
             m.WriteBytes("fmt ", 4);
             m.WriteUInt32(14);
             m.WriteBytes("\1\0\1\0\0\0\0\0\0\0\0\0\2\0", 14);
             m.WriteBytes("data", 4);
             m.WriteUInt32(0);
         })},
        {"data before fmt", build([](auto& m) {
             m.WriteBytes("data", 4);
             m.WriteUInt32(2);
             m.WriteUInt16(0);
             WriteFormat(m, 1, 1, 16);
         })},
        {"data past the end", build([](auto& m) {
             WriteFormat(m, 1, 1, 16);
             m.WriteBytes("data", 4);
             m.WriteUInt32(100);
             m.WriteUInt32(0);
         })},
        {"huge chunk", build([](auto& m) {
             m.WriteBytes("LIST", 4);
             m.WriteUInt32(0xFFFFFFFF);
             WriteFormat(m, 1, 1, 16);
         })},
    };
    // Beyond refusing the image, a failed parse must leave an error message behind and no data
    // pointer or channel count.
    for (const SCase& entry : cases) {
        CWaveHeader header;
        EXPECT_FALSE(header.Parse(entry.bytes.data(), entry.bytes.size())) << entry.name;
        EXPECT_FALSE(header.GetError().empty()) << entry.name;
        EXPECT_EQ(header.GetData(), nullptr) << entry.name;
        EXPECT_EQ(header.GetChannels(), 0) << entry.name;
    }
}

}  // namespace
