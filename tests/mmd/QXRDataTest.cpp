/*
 * Tests CQXRData against QXR images built by hand with CFileImageMaker. MakeHand writes a full
 * image in reader order: magic and four unread bytes, texture names, bones with parent, position
 * and rotation, a vertex count followed by three unread bytes, vertices with four bones and
 * weights, and meshes of index triangles. The tests load it from memory or from a temporary file.
 * They also feed broken variants and expect every one to be refused.
 */
#include "mmd/QXRData.h"

#include "PMXFixture.h"
#include "TempFolder.h"

#include "foundation/FileImageMaker.h"

#include <gtest/gtest.h>

namespace {

using fileimage::CFileImageMaker;
using mmd::CQXRData;

// Two textures, bones "root" and "finger" (bone 40 named by a vertex of a 2-bone model),
// three vertices and two meshes.
CFileImageMaker MakeHand()
{
    CFileImageMaker maker;
    maker.WriteBytes("QXR\0", 4);
    maker.WriteUInt32(1);  // not read
    maker.WriteInt32(2);
    maker.WriteString("skin");
    maker.WriteString("nail");
    maker.WriteInt32(2);
    maker.WriteString("root");
    maker.WriteInt32(-1);
    // Each bone has seven floats, three for position and four for rotation, which is why
    // ReadsEverySection reads position[2] and rotation[3].
    test::WriteFloats(maker, {0, 0, 0, 0, 0, 0, 1});
    maker.WriteString("finger");
    maker.WriteInt32(0);
    test::WriteFloats(maker, {1, 2, 3, 0, 0.5f, 0, 0.5f});
    maker.WriteInt32(3);
    maker.WriteBytes("\0\0\0", 3);  // not read
    for (int v = 0; v < 3; ++v) {
        // Per vertex: position (v, 0, 0), normal (0, 0, 1), then u and v.
        test::WriteFloats(maker, {float(v), 0, 0, 0, 0, 1, 0.5f, 0.25f});
        for (int32_t bone : {0, 1, 40, 0}) maker.WriteInt32(bone);
        test::WriteFloats(maker, {0.5f, 0.25f, 0.25f, 0});
    }
    maker.WriteInt32(2);
    // Mesh 0 has one triangle over vertices 0, 1 and 2; the final 0 gives mesh 1 no triangles.
    maker.WriteInt32(1);
    for (int32_t index : {0, 1, 2}) maker.WriteInt32(index);
    maker.WriteInt32(0);
    return maker;
}

bool LoadImage(CQXRData& data, const std::vector<uint8_t>& bytes)
{
    return data.LoadFromMemory(bytes.data(), bytes.size());
}

TEST(QXRDataTest, ReadsEverySection)
{
    CQXRData data;
    ASSERT_TRUE(LoadImage(data, MakeHand().GetBytes()));
    EXPECT_EQ(data.GetTextureNames(), (std::vector<std::string>{"skin", "nail"}));
    ASSERT_EQ(data.GetBones().size(), 2u);
    EXPECT_EQ(data.GetBones()[0].parent, -1);
    EXPECT_EQ(data.GetBones()[1].name, "finger");
    EXPECT_EQ(data.GetBones()[1].position[2], 3.0f);
    EXPECT_EQ(data.GetBones()[1].rotation[3], 0.5f);
    ASSERT_EQ(data.GetVertices().size(), 3u);
    const mmd::SQXRVertex& vertex = data.GetVertices()[2];
    EXPECT_EQ(vertex.position[0], 2.0f);
    EXPECT_EQ(vertex.normal[2], 1.0f);
    EXPECT_EQ(vertex.v, 0.25f);
    EXPECT_EQ(vertex.bones[2], 40);  // kept as stored; the model builder reports it
    EXPECT_EQ(vertex.weights[1], 0.25f);
    ASSERT_EQ(data.GetMeshes().size(), 2u);
    ASSERT_EQ(data.GetMeshes()[0].triangles.size(), 1u);
    EXPECT_EQ(data.GetMeshes()[0].triangles[0].vertices[2], 2);
    EXPECT_TRUE(data.GetMeshes()[1].triangles.empty());
}

TEST(QXRDataTest, TreatsANegativeTextureCountAsNone)
{
    CFileImageMaker maker;
    // Magic and the four unread bytes in one write.
    maker.WriteBytes("QXR\0\0\0\0\0", 8);
    // A count of -5 must be read as zero names rather than failing the load.
    maker.WriteInt32(-5);
    maker.WriteInt32(0);
    maker.WriteInt32(0);
    maker.WriteBytes("\0\0\0", 3);
    maker.WriteInt32(1);
    maker.WriteInt32(0);
    CQXRData data;
    ASSERT_TRUE(LoadImage(data, maker.GetBytes()));
    EXPECT_TRUE(data.GetTextureNames().empty());
    EXPECT_EQ(data.GetMeshes().size(), 1u);
}

TEST(QXRDataTest, RefusesBadMagicNoMeshesHugeCountsAndTruncation)
{
    std::vector<uint8_t> bytes = MakeHand().GetBytes();
    CQXRData data;
    std::vector<uint8_t> magic = bytes;
    // Changing the third magic byte gives "QXY", which must be refused.
    magic[2] = 'Y';
    EXPECT_FALSE(LoadImage(data, magic));

    CFileImageMaker noMeshes;
    noMeshes.WriteBytes("QXR\0\0\0\0\0", 8);
    for (int count = 0; count < 3; ++count) noMeshes.WriteInt32(0);  // textures, bones, vertices
    noMeshes.WriteBytes("\0\0\0", 3);
    noMeshes.WriteInt32(0);
    // With every count zero the image has no meshes, and that alone must make the load fail.
    EXPECT_FALSE(LoadImage(data, noMeshes.GetBytes()));

    // Offset 8 is the texture count, and 8 + 10 + 4 skips that count and the two names (10 bytes
    // together) to reach the bone count. Setting the count's fourth byte to 0x7F makes it far
    // larger than the remaining bytes could hold.
    for (size_t countOffset : {8u, 8u + 10u + 4u}) {
        std::vector<uint8_t> huge = bytes;
        huge[countOffset + 3] = 0x7F;
        EXPECT_FALSE(LoadImage(data, huge)) << countOffset;
    }
    // Every proper prefix of the image must fail. A failed load must also leave no vertices, even
    // though the same object is reused across loads.
    for (size_t size = 0; size < bytes.size(); ++size) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(LoadImage(data, cut)) << size;
        EXPECT_TRUE(data.GetVertices().empty()) << size;
    }
}

TEST(QXRDataTest, LoadReadsTheFile)
{
    test::CTempFolder folder;
    std::vector<uint8_t> bytes = MakeHand().GetBytes();
    folder.WriteFile("RightHand.qxr", std::string(bytes.begin(), bytes.end()));
    CQXRData data;
    EXPECT_TRUE(data.Load(folder.Internal("RightHand.qxr")));
    EXPECT_EQ(data.GetVertices().size(), 3u);
    // A missing file makes Load return false.
    EXPECT_FALSE(data.Load(folder.Internal("LeftHand.qxr")));
}

}  // namespace
