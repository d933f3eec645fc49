/*
 * Builds VMD byte images in memory with CFileImageMaker and feeds them to
 * CVMDData::LoadFromMemory, then checks the parsed keys, the bone-name table that bone keys and IK
 * states share, the last frame, and which truncations and headers are refused. Text pose files go
 * through the same loader and come out as frame-0 bone keys. MotionUpToMorphs writes the sections
 * every image needs, and the tests append optional sections after it. Load from disk also reads
 * text files in the file's folder tree and keeps the path it was given.
 */
#include "mmd/VMDData.h"

#include "PMXFixture.h"
#include "TempFolder.h"

#include "foundation/FileImageMaker.h"

#include <gtest/gtest.h>

namespace {

using fileimage::CFileImageMaker;
using mmd::CVMDData;

// Writes text as a fixed-width field: resize pads it with NUL bytes or cuts it to size. For
// example, "model" in 20 bytes becomes 5 characters and 15 NULs. A 15-character name fills a
// 15-byte field with no terminator.
void WriteField(CFileImageMaker& maker, const std::string& text, size_t size)
{
    std::string field = text;
    field.resize(size, '\0');
    maker.WriteBytes(field.data(), size);
}

// The 30-byte signature of the 0002 format, then a 20-byte model name.
void WriteHeader(CFileImageMaker& maker)
{
    WriteField(maker, "Vocaloid Motion Data 0002", 30);
    WriteField(maker, "model", 20);
}

// Writes one 111-byte bone key: a 15-byte name, the frame, three position floats, a rotation
// quaternion with w last, and 64 interpolation bytes. The interpolation bytes count 0 to 63, so a
// test can check that byte 63 lands at index 63.
void WriteBoneKey(CFileImageMaker& maker, const std::string& name, uint32_t frame)
{
    WriteField(maker, name, 15);
    maker.WriteUInt32(frame);
    test::WriteFloats(maker, {1, 2, 3, 0, 0, 0, 1});
    for (int i = 0; i < 64; ++i) maker.WriteByte(static_cast<uint8_t>(i));
}

// Writes one 23-byte morph key: a 15-byte name, the frame and a float weight.
void WriteMorphKey(CFileImageMaker& maker, const std::string& name, uint32_t frame, float weight)
{
    WriteField(maker, name, 15);
    maker.WriteUInt32(frame);
    maker.WriteFloat(weight);
}

bool LoadImage(CVMDData& data, const std::vector<uint8_t>& bytes)
{
    return data.LoadFromMemory(bytes.data(), bytes.size());
}

// Bones "a" (frame 9000) and a 15-byte name, one morph key at 9100.
CFileImageMaker MotionUpToMorphs()
{
    // The bone at frame 9000 sits below the morph at 9100, so the last frame must come from the
    // morph section and not only from the bones.
    CFileImageMaker maker;
    WriteHeader(maker);
    // Each section starts with its record count, which must equal the number of records written
    // after it.
    maker.WriteUInt32(3);
    WriteBoneKey(maker, "a", 9000);
    WriteBoneKey(maker, "fifteen_bytes_x", 10);
    WriteBoneKey(maker, "a", 20);
    maker.WriteUInt32(1);
    WriteMorphKey(maker, "smile", 9100, 0.5f);
    return maker;
}

// The image stops right after the morph records, with no optional count after them; it must still
// load, with the optional lists empty.
TEST(VMDDataTest, EndsRightAfterTheMorphSection)
{
    CFileImageMaker maker = MotionUpToMorphs();
    CVMDData data;
    ASSERT_TRUE(LoadImage(data, maker.GetBytes()));
    ASSERT_EQ(data.GetBoneKeys().size(), 3u);
    // Names are numbered in order of first appearance: "a" is 0 and "fifteen_bytes_x" is 1. The
    // third key repeats "a" and gets 0 again, as the next lines check.
    EXPECT_EQ(data.GetBoneNames(), (std::vector<std::string>{"a", "fifteen_bytes_x"}));
    EXPECT_EQ(data.GetBoneKeys()[2].nameNumber, 0);
    EXPECT_EQ(data.GetBoneKeys()[1].nameNumber, 1);
    EXPECT_EQ(data.GetBoneKeys()[0].position[2], 3.0f);
    EXPECT_EQ(data.GetBoneKeys()[0].rotation[3], 1.0f);
    EXPECT_EQ(data.GetBoneKeys()[0].interpolation[63], 63);
    ASSERT_EQ(data.GetMorphKeys().size(), 1u);
    EXPECT_EQ(data.GetMorphKeys()[0].name, "smile");
    EXPECT_EQ(data.GetMorphKeys()[0].weight, 0.5f);
    // The highest of 9000, 10, 20 and 9100.
    EXPECT_EQ(data.GetLastFrame(), 9100u);
    EXPECT_TRUE(data.GetCameraKeys().empty());
    EXPECT_TRUE(data.GetDisplayIKKeys().empty());
}

TEST(VMDDataTest, ReadsOptionalSectionsAndIKNamesThroughTheNameTable)
{
    CFileImageMaker maker = MotionUpToMorphs();
    // The seven floats are the distance (-45), the position (0, 10, 0) and the rotation (0.5, 0,
    // 0). Then come 24 interpolation bytes, a view angle of 30 and a perspective byte.
    maker.WriteUInt32(1);  // camera
    maker.WriteUInt32(9500);
    test::WriteFloats(maker, {-45, 0, 10, 0, 0.5f, 0, 0});
    for (int i = 0; i < 24; ++i) maker.WriteByte(20);
    maker.WriteUInt32(30);
    maker.WriteByte(1);
    // The light and self-shadow records are only skipped, by their sizes of 28 and 9 bytes. A
    // wrong size would misplace the display/IK section.
    maker.WriteUInt32(1);  // light
    for (int i = 0; i < 28; ++i) maker.WriteByte(0);
    maker.WriteUInt32(1);  // self-shadow
    for (int i = 0; i < 9; ++i) maker.WriteByte(0);
    // Frame 12, displayed, and two IK states, each made of a 20-byte name and an enabled byte.
    maker.WriteUInt32(1);  // display/IK
    maker.WriteUInt32(12);
    maker.WriteByte(1);
    maker.WriteUInt32(2);
    // "leg_ik" is new, so it is appended to the name table as number 2; the second state's "a"
    // reuses 0.
    WriteField(maker, "leg_ik", 20);
    maker.WriteByte(0);
    WriteField(maker, "a", 20);
    maker.WriteByte(1);
    maker.WriteBytes("trailing", 8);  // not read

    CVMDData data;
    ASSERT_TRUE(LoadImage(data, maker.GetBytes()));
    ASSERT_EQ(data.GetCameraKeys().size(), 1u);
    const mmd::SVMDCameraKey& camera = data.GetCameraKeys()[0];
    EXPECT_EQ(camera.distance, -45.0f);
    EXPECT_EQ(camera.rotation[0], 0.5f);
    EXPECT_EQ(camera.interpolation[23], 20);
    EXPECT_EQ(camera.viewAngle, 30u);
    EXPECT_EQ(camera.perspective, 1);
    // The camera key at 9500 is now above the morph at 9100.
    EXPECT_EQ(data.GetLastFrame(), 9500u);
    ASSERT_EQ(data.GetDisplayIKKeys().size(), 1u);
    const mmd::SVMDDisplayIKKey& ik = data.GetDisplayIKKeys()[0];
    EXPECT_EQ(ik.frame, 12u);
    EXPECT_TRUE(ik.isDisplayed);
    ASSERT_EQ(ik.ikStates.size(), 2u);
    EXPECT_EQ(ik.ikStates[0].nameNumber, 2);
    EXPECT_FALSE(ik.ikStates[0].isEnabled);
    EXPECT_EQ(ik.ikStates[1].nameNumber, 0);
    EXPECT_TRUE(ik.ikStates[1].isEnabled);
    // IK names share the bone-name table, which grows from 2 to 3.
    EXPECT_EQ(data.GetBoneNames().size(), 3u);
    EXPECT_EQ(data.GetBoneNames()[2], "leg_ik");
}

// Cuts the full image at every length from 0 to its full size. A cut loads only where it falls
// just before an optional section count, or at the full image; every other cut, such as one inside
// the camera count, must fail.
TEST(VMDDataTest, FailsOnTruncationExceptBeforeAnOptionalCount)
{
    CFileImageMaker maker = MotionUpToMorphs();
    const size_t morphEnd = maker.GetSize();
    maker.WriteUInt32(0);  // camera
    const size_t cameraEnd = maker.GetSize();
    maker.WriteUInt32(0);  // light
    const size_t lightEnd = maker.GetSize();
    maker.WriteUInt32(0);  // self-shadow
    const size_t shadowEnd = maker.GetSize();
    maker.WriteUInt32(1);  // display/IK
    maker.WriteUInt32(0);
    maker.WriteByte(1);
    maker.WriteUInt32(1);
    WriteField(maker, "leg", 20);
    maker.WriteByte(1);
    const std::vector<uint8_t>& bytes = maker.GetBytes();
    // One object is reused for every cut, so a failing load must also clear the keys left by an
    // earlier successful one.
    CVMDData data;
    for (size_t size = 0; size <= bytes.size(); ++size) {
        bool loads = size == morphEnd || size == cameraEnd || size == lightEnd ||
                     size == shadowEnd || size == bytes.size();
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(LoadImage(data, cut), loads) << size;
        if (!loads) {
            EXPECT_TRUE(data.GetBoneKeys().empty()) << size;
        }
    }
}

// Refuses the older 0001 signature, and counts far larger than the bytes that follow could hold,
// whether in the bone section or in the morph section after zero bone keys.
TEST(VMDDataTest, RefusesWrongSignaturesAndHugeCounts)
{
    CFileImageMaker wrong;
    WriteField(wrong, "Vocaloid Motion Data file", 30);  // the old 0001 format
    WriteField(wrong, "model", 10);
    wrong.WriteUInt32(0);
    wrong.WriteUInt32(0);
    CVMDData data;
    EXPECT_FALSE(LoadImage(data, wrong.GetBytes()));

    CFileImageMaker huge;
    WriteHeader(huge);
    huge.WriteUInt32(0xFFFFFFFFu);
    EXPECT_FALSE(LoadImage(data, huge.GetBytes()));
    CFileImageMaker hugeMorphs;
    WriteHeader(hugeMorphs);
    hugeMorphs.WriteUInt32(0);
    hugeMorphs.WriteUInt32(0x80000000u);
    EXPECT_FALSE(LoadImage(data, hugeMorphs.GetBytes()));
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A pose file in Shift-JIS: header, parent file name, bone count, then one block per bone with its
// name, position and quaternion. Text after // on a line is a comment. Each block becomes a key at
// frame 0 with all-zero interpolation.
TEST(VMDDataTest, ReadsPoseFiles)
{
    const std::string pose = test::Sjis(
        "Vocaloid Pose Data file\r\n\r\nmiku.osm;\t\t// 親ファイル名\r\n2;\t\t\t\t// "
        "総ポーズボーン数\r\n\r\n"
        "Bone0{センター\r\n  0.000000,1.5,-0.25;\t\t\t\t// trans x,y,z\r\n"
        "  0.000000,0.000000,0.000000,1.000000;\t\t// Quaternion x,y,z,w\r\n}\r\n\r\n"
        "Bone1{右足ＩＫ\r\n  0,1,0;\r\n  0.5,0.5,0.5,0.5;\r\n}\r\n");
    CVMDData data;
    ASSERT_TRUE(LoadImage(data, Bytes(pose)));
    ASSERT_EQ(data.GetBoneKeys().size(), 2u);
    EXPECT_EQ(data.GetBoneNames(),
              (std::vector<std::string>{test::Sjis("センター"), test::Sjis("右足ＩＫ")}));
    EXPECT_EQ(data.GetBoneKeys()[0].position[1], 1.5f);
    EXPECT_EQ(data.GetBoneKeys()[0].position[2], -0.25f);
    EXPECT_EQ(data.GetBoneKeys()[0].rotation[3], 1.0f);
    // "0,1,0", written without decimals, must parse as well.
    EXPECT_EQ(data.GetBoneKeys()[1].position[0], 0.0f);
    EXPECT_EQ(data.GetBoneKeys()[1].position[1], 1.0f);
    EXPECT_EQ(data.GetBoneKeys()[1].position[2], 0.0f);
    for (const mmd::SVMDBoneKey& key : data.GetBoneKeys()) {
        EXPECT_EQ(key.frame, 0u);
        for (uint8_t byte : key.interpolation) EXPECT_EQ(byte, 0);
    }
    EXPECT_EQ(data.GetLastFrame(), 0u);
}

// Each case breaks the block form: a morph block, a position with two values, a missing closing
// brace, a missing opening brace, or trailing text after the last block. Any one of them refuses
// the whole file.
TEST(VMDDataTest, RefusesPoseEntriesOfAnyOtherForm)
{
    const std::string head = "Vocaloid Pose Data file\n\nm.osm;\n1;\n\n";
    const std::string cases[] = {
        "Morph0{smile\n  0.5;\n}\n",           "Bone0{a\n  0,1;\n  0,0,0,1;\n}\n",
        "Bone0{a\n  0,1,0;\n  0,0,0,1;\n",     "Bone0 a\n  0,1,0;\n  0,0,0,1;\n}\n",
        "Bone0{a\n  0,1,0;\n  0,0,0,1;\n}\n#",
    };
    for (const std::string& entry : cases) {
        CVMDData data;
        EXPECT_FALSE(LoadImage(data, Bytes(head + entry))) << entry;
    }
    CVMDData empty;
    // The header alone, with no block after it, loads.
    EXPECT_TRUE(LoadImage(empty, Bytes(head)));
    EXPECT_FALSE(LoadImage(empty, Bytes("Vocaloid Pose Data file\nno semicolons")));
}

// Load reads text files in the motion's folder, including its subfolders. A notice against R-18
// use sets the flag, and a notice forbidding use outside one named program makes Load fail.
TEST(VMDDataTest, LoadChecksTheFolderAndKeepsThePath)
{
    test::CTempFolder folder;
    std::vector<uint8_t> bytes = MotionUpToMorphs().GetBytes();
    folder.WriteFile("dance.vmd", std::string(bytes.begin(), bytes.end()));
    folder.WriteFile("readme.txt", test::Sjis("R-18動画への使用は禁止です"));
    CVMDData data;
    ASSERT_TRUE(data.Load(folder.Internal("dance.vmd")));
    EXPECT_TRUE(data.IsAdultUseForbidden());
    EXPECT_EQ(data.GetPath(), folder.Internal("dance.vmd"));

    folder.WriteFile("sub/terms.txt", test::Sjis("MikuMikuDance以外での使用は禁止します"));
    EXPECT_FALSE(data.Load(folder.Internal("dance.vmd")));
    // A refused load also clears the keys and the path left by the earlier successful one.
    EXPECT_TRUE(data.GetBoneKeys().empty());
    EXPECT_EQ(data.GetPath(), "");
}

}  // namespace
