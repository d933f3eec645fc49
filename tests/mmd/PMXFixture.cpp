/*
 * Serialises an SPMXFixture into a PMX byte image. Build writes the header and the eight global
 * bytes, then the four texts, then the nine sections in file order, falling back to a count of 0
 * for any section without a writer. The free helpers write texts, float runs, sized indices and a
 * minimal vertex and material for section writers to combine. They never read the fixture, so
 * callers must pass sizes and encodings that match it.
 */
#include "PMXFixture.h"

#include "foundation/TextConvert.h"

namespace test {
namespace {

std::u16string Utf8ToUtf16(const std::string& utf8)
{
    std::u16string result;
    // Only one- to three-byte sequences are decoded, so each code point fits in one UTF-16 unit.
    // For example, bytes C3 A9 give 0x03 from the lead byte, and the loop then yields (0x03 << 6)
    // | 0x29 = 0xE9.
    for (size_t i = 0; i < utf8.size();) {
        uint8_t byte = static_cast<uint8_t>(utf8[i]);
        char32_t code;
        size_t length;
        if (byte < 0x80) {
            code = byte;
            length = 1;
        } else if (byte < 0xE0) {
            code = byte & 0x1F;
            length = 2;
        } else {
            code = byte & 0x0F;
            length = 3;
        }
        for (size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        result.push_back(static_cast<char16_t>(code));
        i += length;
    }
    return result;
}

void WriteSection(fileimage::CFileImageMaker& maker, const SPMXFixture::CWriter& writer)
{
    // An unset writer stands for an empty section, whose only content is its int32 count.
    if (writer)
        writer(maker);
    else
        maker.WriteInt32(0);
}

}  // namespace

void WritePMXText(fileimage::CFileImageMaker& maker, const std::string& utf8, uint8_t encoding)
{
    // The length prefix counts bytes, not characters: UTF-8 writes the string's size, while UTF-16
    // writes two bytes per unit, so "ab" gives 4.
    if (encoding == 1) {
        maker.WriteInt32(static_cast<int32_t>(utf8.size()));
        maker.WriteBytes(utf8.data(), utf8.size());
        return;
    }
    std::u16string utf16 = Utf8ToUtf16(utf8);
    maker.WriteInt32(static_cast<int32_t>(utf16.size() * 2));
    for (char16_t unit : utf16) maker.WriteUInt16(unit);
}

void WriteFloats(fileimage::CFileImageMaker& maker, std::initializer_list<float> values)
{
    for (float value : values) maker.WriteFloat(value);
}

// Any size other than 1 or 2 writes a full int32, and the narrowing casts keep only the low bits,
// so -1 with size 1 becomes 0xFF.
void WriteIndex(fileimage::CFileImageMaker& maker, int32_t value, uint8_t size)
{
    if (size == 1)
        maker.WriteByte(static_cast<uint8_t>(value));
    else if (size == 2)
        maker.WriteUInt16(static_cast<uint16_t>(value));
    else
        maker.WriteInt32(value);
}

void WriteSimpleVertex(fileimage::CFileImageMaker& maker, float x)
{
    // Position (x, 0, 0), normal (0, 1, 0) and UV (0.5, 0.5). This layout is only valid while
    // additionalUVCount is 0 and boneIndexSize is 1.
    WriteFloats(maker, {x, 0, 0, 0, 1, 0, 0.5f, 0.5f});
    maker.WriteByte(0);  // BDEF1
    maker.WriteByte(0);  // bone 0
    maker.WriteFloat(1.0f);
}

void WriteSimpleMaterial(fileimage::CFileImageMaker& maker, const std::string& note,
                         int32_t indexCount, uint8_t toonFlag)
{
    // Names and note use the default encoding 1, so this material matches only fixtures left at
    // UTF-8.
    WritePMXText(maker, "body");
    WritePMXText(maker, "body-en");
    WriteFloats(maker, {1, 1, 1, 1, 0, 0, 0, 5, 0.5f, 0.5f, 0.5f});
    maker.WriteByte(0x10);
    WriteFloats(maker, {0, 0, 0, 1, 1});
    maker.WriteByte(0);     // texture
    // With texture index size 1, 0xFF is index -1.
    maker.WriteByte(0xFF);  // no sphere texture
    maker.WriteByte(0);     // sphere mode
    maker.WriteByte(toonFlag);
    maker.WriteByte(3);  // toon reference
    WritePMXText(maker, note);
    maker.WriteInt32(indexCount);
}

std::vector<uint8_t> SPMXFixture::Build() const
{
    fileimage::CFileImageMaker maker;
    // The magic string is written exactly as given, so a test can supply a wrong one.
    maker.WriteBytes(magic.data(), magic.size());
    maker.WriteFloat(2.0f);
    // This count of global bytes must match the eight values in the list below.
    maker.WriteByte(8);
    for (uint8_t global : {encoding, additionalUVCount, vertexIndexSize, textureIndexSize,
                           materialIndexSize, boneIndexSize, morphIndexSize, rigidBodyIndexSize}) {
        maker.WriteByte(global);
    }
    WritePMXText(maker, "model", encoding);
    WritePMXText(maker, "model-en", encoding);
    WritePMXText(maker, comment, encoding);
    WritePMXText(maker, englishComment, encoding);
    for (const CWriter* section : {&vertices, &faces, &textures, &materials, &bones, &morphs,
                                   &displayFrames, &rigidBodies, &joints}) {
        WriteSection(maker, *section);
    }
    // Any trailer bytes go after the joints section, with no count of their own.
    if (trailer) trailer(maker);
    return maker.GetBytes();
}

std::string Sjis(const std::string& utf8)
{
    return text::Utf8ToCp932(utf8);
}

}  // namespace test
