// Building a polygon model from Metasequoia documents and from the program's own QXR files:
// real documents, crafted ones for the fan, translation, colour and refusal rules, and a crafted
// hand loaded unchanged and mirrored.
#include "model/PolyObject.h"

#include "PolyObjectFixture.h"
#include "TestData.h"

#include "foundation/FileImageMaker.h"
#include "mmd/MQOObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using test::CPolyObjectTest;

const std::string kHead = "Metasequoia Document\r\nFormat Text Ver 1.0\r\n\r\n";

// The 32-bit values of vertex `v` of a model.
std::vector<float> VertexFloats(const CPolyObject& model, size_t v)
{
    // GetValues holds 32-bit words; memcpy copies one stride of them (value v × stride onward)
    // into floats without changing their bits.
    const CPolyVertexBuffer& buffer = model.GetVertexBuffer();
    std::vector<float> values(buffer.GetStrideValues());
    std::memcpy(values.data(), &buffer.GetValues()[v * buffer.GetStrideValues()],
                values.size() * 4);
    return values;
}

// The packed vertex colour is read here as a raw word, so it can be compared bit for bit rather
// than as a float.
uint32_t VertexWord(const CPolyObject& model, size_t v, size_t value)
{
    return model.GetVertexBuffer()
        .GetValues()[v * model.GetVertexBuffer().GetStrideValues() + value];
}

class CPolyObjectMQOTest : public CPolyObjectTest {
protected:
    bool LoadDocument(CPolyObject& model, const std::string& text,
                      const std::vector<SettingEntry>& keys = {})
    {
        // The same file name is rewritten on each call, so one model can be loaded again from a
        // different text.
        folder.WriteFile("field.mqo", text);
        return model.LoadMQO(folder.Internal("field.mqo"), false, keys, Graph());
    }
};

TEST_F(CPolyObjectMQOTest, NinjaLoadsOneVertexPerTriangleCornerWithoutTangents)
{
    const std::string path = test::TestDataInternalPath("glmetaseq/ninja.mqo");
    mmd::CMQOObject document;
    ASSERT_TRUE(document.Load(path));
    size_t corners = 0;
    for (const mmd::SMQOObject& object : document.GetObjects()) {
        for (const mmd::SMQOTriangle& triangle : object.triangles) {
            // Only triangles whose material is one of the eight loaded ones are counted. Each of
            // their corners becomes its own vertex, so the vertex count and the index count both
            // equal this sum.
            if (triangle.material >= 0 && triangle.material < 8) corners += 3;
        }
    }
    CPolyObject ninja;
    ASSERT_TRUE(ninja.LoadMQO(path, false, {}, Graph())) << ninja.GetErrorText();
    EXPECT_TRUE(ninja.IsLoaded());
    EXPECT_FALSE(ninja.HasBones());
    ASSERT_EQ(ninja.GetMaterials().size(), 8u);
    // Codes 1, 2, 6 and 4 take 3 + 3 + 2 + 1 = 9 values, which matches the 36-byte stride:
    // position at 0–2, normal at 3–5, texture coordinates at 6–7 and the colour word at 8.
    EXPECT_EQ(ninja.GetVertexBuffer().GetCodes(), (std::vector<int32_t>{1, 2, 6, 4}));
    EXPECT_EQ(ninja.GetVertexBuffer().GetStrideBytes(), 36u);
    EXPECT_EQ(ninja.GetVertexBuffer().GetVertexCount(), corners);
    size_t indices = 0;
    for (const auto& mesh : ninja.GetMeshes()) indices += mesh->indices.size();
    EXPECT_EQ(indices, corners);
    for (size_t m = 0; m < 8; ++m) {
        const CPolyMaterial& material = *ninja.GetMaterials()[m];
        EXPECT_FLOAT_EQ(material.ambient[0], document.GetMaterials()[m].ambient);
        EXPECT_FLOAT_EQ(material.diffuse[0], 1.0f);  // whatever "col" and "dif" say
        EXPECT_EQ(material.edgeWidth, 0.0f);
    }
}

TEST_F(CPolyObjectMQOTest, FansTranslationsColoursAndMaterialsOfACraftedDocument)
{
    CPolyObject model;
    ASSERT_TRUE(LoadDocument(
        model,
        kHead + "Material 2 {\r\n"
                "\t\"Block\" col(1 0 0 1) dif(0.5) amb(0.25)\r\n"
                "\t\"Water\" amb(0.5)\r\n"
                "}\r\n"
                "Object \"obj\" {\r\n"
                "\tvisible 0\r\n"
                "\ttranslation 1 2 3\r\n"
                "\tvertex 5 {\r\n"
                "\t\t1 2 3\r\n\t\t2 2 3\r\n\t\t2 3 3\r\n\t\t1 3 3\r\n"
                "\t\t1 2 8\r\n"
                "\t}\r\n"
                "\tface 3 {\r\n"
                "\t\t4 V(0 1 2 3) M(0) UV(0 0 1 0 1 1 0 1)\r\n"
                "\t\t3 V(0 1 4) M(1) COL(4278190335 1 2)\r\n"
                "\t\t3 V(0 1 4)\r\n"
                "\t}\r\n"
                "}\r\n"
                "Eof\r\n",
        {{"ShowMaterial", {"Water", "0"}}, {"Mirror", {"Block", "1", "1", "1", "0.5"}}}))
        << model.GetErrorText();
    ASSERT_EQ(model.GetMeshes().size(), 2u);
    // The quadrilateral fans into (0, 1, 2) and (0, 2, 3); the face without a material is left
    // out of every mesh.
    EXPECT_EQ(model.GetMeshes()[0]->indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // The triangle of material 1 follows the six quadrilateral corners in the shared vertex
    // buffer, so its indices start at 6, and 6 + 3 = 9 vertices in all.
    EXPECT_EQ(model.GetMeshes()[1]->indices, (std::vector<int32_t>{6, 7, 8}));
    EXPECT_EQ(model.GetVertexBuffer().GetVertexCount(), 9u);
    // Translation taken off, z reversed: (1, 2, 3) → (0, 0, 0); (1, 2, 8) → (0, 0, −5).
    EXPECT_FLOAT_EQ(VertexFloats(model, 0)[0], 0.0f);
    EXPECT_FLOAT_EQ(VertexFloats(model, 0)[2], 0.0f);
    EXPECT_FLOAT_EQ(VertexFloats(model, 8)[2], -5.0f);
    // Second triangle of the fan: corners 0, 2, 3 with their texture coordinates.
    EXPECT_FLOAT_EQ(VertexFloats(model, 4)[6], 1.0f);  // corner 2: u 1
    EXPECT_FLOAT_EQ(VertexFloats(model, 5)[7], 1.0f);  // corner 3: v 1
    // Colours: opaque white without COL, the given values with it.
    EXPECT_EQ(VertexWord(model, 0, 8), 0xFFFFFFFFu);
    // COL gives one colour per corner, in order, to vertices 6, 7 and 8.
    EXPECT_EQ(VertexWord(model, 6, 8), 4278190335u);
    EXPECT_EQ(VertexWord(model, 7, 8), 1u);
    // Materials: white diffuse, ambient from "amb"; boxes from their triangles; the key hid
    // "Water".
    EXPECT_FLOAT_EQ(model.GetMaterials()[0]->ambient[1], 0.25f);
    EXPECT_FLOAT_EQ(model.GetMaterials()[0]->diffuse[1], 1.0f);
    // The quadrilateral's y runs from 2 to 3, and less the translation 2 that is 0 to 1. The
    // triangle reaches z 8, which becomes −5 as traced above.
    EXPECT_FLOAT_EQ(model.GetMaterials()[0]->boundsMax[1], 1.0f);
    EXPECT_FLOAT_EQ(model.GetMaterials()[1]->boundsMin[2], -5.0f);
    EXPECT_EQ(model.GetMaterials()[0]->isVisible, 1);
    // The object's own "visible 0" hides neither material; only the ShowMaterial key for "Water"
    // does.
    EXPECT_EQ(model.GetMaterials()[1]->isVisible, 0);
    ASSERT_TRUE(model.HasMirror());
    EXPECT_EQ(model.GetMirrorFirstIndex(), 0u);
    // The Mirror key names "Block", so the mirror covers that material's six indices from index 0,
    // and its box ends at the quadrilateral's x of 2 − 1 = 1.
    EXPECT_EQ(model.GetMirrorIndexCount(), 6u);
    EXPECT_FLOAT_EQ(model.GetMirrorMax().x, 1.0f);
}

TEST_F(CPolyObjectMQOTest, BrokenDocumentsFailAndLeaveTheModelCleared)
{
    const std::string object =
        "Object \"o\" {\r\n\tvertex 3 {\r\n\t\t0 0 0\r\n\t\t1 0 0\r\n\t\t0 1 0\r\n\t}\r\n"
        "\tface 1 {\r\n\t\t3 V(0 1 2) M(0)\r\n\t}\r\n}\r\n";
    const std::string material = "Material 1 {\r\n\t\"m\" amb(1)\r\n}\r\n";
    struct SCase {
        const char* what;
        std::string text;
    };
    const SCase cases[] = {
        {"no Eof", kHead + material + object},
        {"unknown chunk", kHead + material + "Unknown {\r\n}\r\n" + object + "Eof\r\n"},
        {"no materials", kHead + object + "Eof\r\n"},
        {"nine corners", kHead + material +
                             "Object \"o\" {\r\n\tvertex 1 {\r\n\t\t0 0 0\r\n\t}\r\n\tface 1 {\r\n"
                             "\t\t9 V(0 0 0 0 0 0 0 0 0) M(0)\r\n\t}\r\n}\r\nEof\r\n"},
        {"not a document", "Metasequoia Doc"},
    };
    CPolyObject model;
    // A good load comes first, so each broken document has to clear a model that already holds
    // data. Because the loop reuses one model, every later case starts from the previous failure.
    ASSERT_TRUE(LoadDocument(model, kHead + material + object + "Eof\r\n"));
    for (const SCase& c : cases) {
        EXPECT_FALSE(LoadDocument(model, c.text)) << c.what;
        EXPECT_FALSE(model.IsLoaded()) << c.what;
        EXPECT_FALSE(model.HasDeviceData()) << c.what;
        EXPECT_FALSE(model.GetErrorText().empty()) << c.what;
    }
}

TEST_F(CPolyObjectMQOTest, ANormalMapOnATextureGivesTangents)
{
    CopyTestData("gene/light/arm.png", "wall.png");
    CopyTestData("gene/light/top.png", "wall_Normal.png");
    CPolyObject model;
    ASSERT_TRUE(
        LoadDocument(model, kHead + "Material 1 {\r\n\t\"m\" tex(\"wall.png\")\r\n}\r\n"
                                    "Object \"o\" {\r\n\tvertex 3 {\r\n\t\t0 0 0\r\n\t\t1 0 0"
                                    "\r\n\t\t0 1 0\r\n\t}\r\n\tface 1 {\r\n"
                                    "\t\t3 V(0 1 2) M(0) UV(0 0 1 0 0 1)\r\n\t}\r\n}\r\nEof\r\n"))
        << model.GetErrorText();
    // The normal map adds code 3, which brings the stride to 12 values (48 bytes) and places the
    // tangent at values 6–8, ahead of the texture coordinates.
    EXPECT_EQ(model.GetVertexBuffer().GetCodes(), (std::vector<int32_t>{1, 2, 3, 6, 4}));
    EXPECT_EQ(model.GetVertexBuffer().GetStrideBytes(), 48u);
    ASSERT_NE(model.GetTextures()[0], nullptr);
    // The normal map is found by its name beside the texture: wall.png with wall_Normal.png.
    EXPECT_NE(model.GetTextures()[0]->GetNormal(), nullptr);
    // Stored with z reversed, the corners are (0,0,0), (1,0,0), (0,1,0) with v 0, 0, 1:
    // T = (C − A)(a − b) + (B − A)(c − a) = (1, 0, 0).
    const std::vector<float> vertex = VertexFloats(model, 0);
    EXPECT_FLOAT_EQ(vertex[6], 1.0f);
    EXPECT_FLOAT_EQ(vertex[7], 0.0f);
    EXPECT_FLOAT_EQ(vertex[8], 0.0f);
}

// Texture "skin", bones "root" and "finger", three vertices (one naming bone `badBone` of 2),
// one mesh with one triangle.
std::vector<uint8_t> MakeHand(int32_t badBone, int32_t corner = 2)
{
    fileimage::CFileImageMaker maker;
    // Layout as written: a magic word, a zero word, the texture count and names, then per bone a
    // name, a parent index (−1 for the root) and seven floats, position then rotation.
    maker.WriteBytes("QXR\0", 4);
    maker.WriteUInt32(0);
    maker.WriteInt32(1);
    maker.WriteString("skin");
    maker.WriteInt32(2);
    maker.WriteString("root");
    maker.WriteInt32(-1);
    test::WriteFloats(maker, {0.5f, 0, 0, 0, 0, 0, 1});
    maker.WriteString("finger");
    maker.WriteInt32(0);
    // The finger sits at (1, 2, 3) with rotation (0, 0.6, 0, 0.8), whose squares add to 1. The
    // root sits at (0.5, 0, 0), so the finger lies 0.5 from its parent in x.
    test::WriteFloats(maker, {1, 2, 3, 0, 0.6f, 0, 0.8f});
    maker.WriteInt32(3);
    maker.WriteBytes("\0\0\0", 3);
    for (int v = 0; v < 3; ++v) {
        // Each vertex has position (v + 1, v % 2, 0), normal (1, 0, 0) and texture coordinates
        // (0.5, 0.25), then four bone indices and four weights. Vertex 2 puts badBone in its third
        // index slot, which has weight 0.
        test::WriteFloats(maker, {float(v + 1), float(v % 2), 0, 1, 0, 0, 0.5f, 0.25f});
        for (int32_t bone : {0, 1, v == 2 ? badBone : 0, 0}) maker.WriteInt32(bone);
        test::WriteFloats(maker, {0.5f, 0.5f, 0, 0});
    }
    // One mesh with one triangle. `corner` replaces the third index, so 9 points past the three
    // vertices.
    maker.WriteInt32(1);
    maker.WriteInt32(1);
    for (int32_t index : {0, 1, corner}) maker.WriteInt32(index);
    return maker.GetBytes();
}

TEST_F(CPolyObjectTest, QXRHandLoadsUnchangedAndMirrored)
{
    // Bone 40 of a two-bone skeleton does not refuse the file; the loader reports both numbers on
    // stderr and goes on.
    std::vector<uint8_t> bytes = MakeHand(40);
    folder.WriteFile("RightHand.qxr", std::string(bytes.begin(), bytes.end()));
    // The texture named "skin" is looked up as skin.qxp beside the QXR file.
    CopyTestData("gene/light/arm.png", "skin.qxp");
    CPolyObject right, left;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(right.LoadQXR(folder.Internal("RightHand.qxr"), false, false, Graph()))
        << right.GetErrorText();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("40 2"), std::string::npos);
    ASSERT_TRUE(left.LoadQXR(folder.Internal("RightHand.qxr"), true, false, Graph()));
    for (const CPolyObject* hand : {&right, &left}) {
        EXPECT_TRUE(hand->IsLoaded());
        EXPECT_TRUE(hand->HasBones());
        EXPECT_EQ(hand->GetVertexBuffer().GetStrideBytes(), 80u);
        ASSERT_EQ(hand->GetMaterials().size(), 1u);
        EXPECT_EQ(hand->GetMaterials()[0]->name, "skin");
        EXPECT_NE(hand->GetTextures()[0]->GetMain(), nullptr);
        ASSERT_EQ(hand->GetSkeleton().GetBoneCount(), 2u);
    }
    // Mirrored: x of positions and normals negated, first and third corner swapped, bone
    // rotations with y and z negated, offsets from the parent.
    for (size_t v = 0; v < 3; ++v) {
        EXPECT_FLOAT_EQ(VertexFloats(left, v)[0], -VertexFloats(right, v)[0]);
        EXPECT_FLOAT_EQ(VertexFloats(left, v)[3], -VertexFloats(right, v)[3]);
        EXPECT_FLOAT_EQ(VertexFloats(left, v)[1], VertexFloats(right, v)[1]);
    }
    EXPECT_EQ(right.GetMeshes()[0]->indices, (std::vector<int32_t>{0, 1, 2}));
    // Negating x flips the winding, so swapping the first and third corners restores it.
    EXPECT_EQ(left.GetMeshes()[0]->indices, (std::vector<int32_t>{2, 1, 0}));
    const CPolyBone& finger = right.GetSkeleton().GetBone(1);
    const CPolyBone& mirrored = left.GetSkeleton().GetBone(1);
    EXPECT_FLOAT_EQ(finger.offsetFromParent.x, 0.5f);
    EXPECT_FLOAT_EQ(mirrored.offsetFromParent.x, -0.5f);
    EXPECT_FLOAT_EQ(mirrored.extraRotation.y, -0.6f);
    EXPECT_FLOAT_EQ(mirrored.extraRotation.w, 0.8f);
    // The world matrix starts as the stored rotation followed by the position.
    EXPECT_FLOAT_EQ(finger.worldMatrix.m[3][0], 1.0f);
    EXPECT_FLOAT_EQ(finger.worldMatrix.m[3][2], 3.0f);
    // For the rotation (0, 0.6, 0, 0.8), m[0][0] = 1 − 2(y² + z²) = 1 − 2 · 0.36 = 0.28.
    EXPECT_NEAR(finger.worldMatrix.m[0][0], 1 - 2 * 0.36f, 1e-6f);
    EXPECT_FLOAT_EQ(right.GetMaterials()[0]->boundsMax[0], 3.0f);
    // Vertex x runs from 1 to 3, so mirroring turns the upper bound 3 into the lower bound −3.
    EXPECT_FLOAT_EQ(left.GetMaterials()[0]->boundsMin[0], -3.0f);
}

TEST_F(CPolyObjectTest, QXRDamagedFilesAreRefused)
{
    CopyTestData("gene/light/arm.png", "skin.qxp");
    std::vector<uint8_t> outside = MakeHand(0, 9);
    std::vector<uint8_t> cut = MakeHand(0);
    // Cutting 5 bytes ends the file partway through the last face index.
    cut.resize(cut.size() - 5);
    std::vector<uint8_t> noTexture = MakeHand(0);
    for (const auto& bytes : {outside, cut}) {
        folder.WriteFile("hand.qxr", std::string(bytes.begin(), bytes.end()));
        CPolyObject hand;
        EXPECT_FALSE(hand.LoadQXR(folder.Internal("hand.qxr"), false, false, Graph()));
        EXPECT_FALSE(hand.IsLoaded());
        EXPECT_FALSE(hand.GetErrorText().empty());
    }
    // The texture beside it exists but is no image.
    folder.WriteFile("skin.qxp", "not an image");
    folder.WriteFile("hand.qxr", std::string(noTexture.begin(), noTexture.end()));
    CPolyObject hand;
    EXPECT_FALSE(hand.LoadQXR(folder.Internal("hand.qxr"), false, false, Graph()));
}

}  // namespace
