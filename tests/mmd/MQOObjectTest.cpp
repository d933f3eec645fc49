/*
 * Checks that CMQOObject parses a Metasequoia text document from memory: the header, Material and
 * Object chunks, faces split into triangles with per-corner UVs and colours, vertex positions
 * shifted by the object translation with z reversed, and smooth normals per object. Some chunks
 * are only passed over, any malformed input must fail and leave no objects, and huge declared
 * counts must fail rather than reserve memory. LoadText hands a string's bytes to LoadFromMemory,
 * and Object wraps a body in a chunk named "obj".
 */
#include "mmd/MQOObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using mmd::CMQOObject;

// The header ends in CR LF pairs and a blank line, though bare line feeds with no blank line are
// accepted too.
const std::string kHead = "Metasequoia Document\r\nFormat Text Ver 1.0\r\n\r\n";

bool LoadText(CMQOObject& document, const std::string& text)
{
    return document.LoadFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string Object(const std::string& body)
{
    return "Object \"obj\" {\n" + body + "}\n";
}

// Five vertices of which the face uses only the first four; one quad with material 1, four UV
// pairs and four colours.
const std::string kQuad =
    "vertex 5 {\n 0 0 0\n 1 0 0\n 1 1 0\n 0 1 0\n 9 9 9\n}\n"
    "face 1 {\n 4 V(0 1 2 3) M(1) UV(0 0 1 0 1 1 0 1) COL(1 2 3 4)\n}\n";

TEST(MQOObjectTest, ReadsChunksMaterialsAndObjects)
{
    // IncludeXml, Scene and Thumbnail are present to show they are passed over without failing the
    // load.
    const std::string text =
        kHead +
        "IncludeXml \"scene.mqx\"\n"
        "Scene {\n pos 0 0 1500\n dirlights 1 {\n  light {\n   dir 0.408 0.408 0.816\n  }\n }\n}\n"
        "Thumbnail 128 128 24 rgb raw 3 {\n 1E415A1E415A\n 0A0B0C\n}\n"
        "Material 2 {\n"
        " \"skin\" shader(3) vcol(1) col(1.000 0.500 0.250 0.900) dif(0.800) amb(0.600) emi(0.100) "
        "spc(0.200) power(5.00) tex(\"skin.png\")\n"
        " \"eye\" col(1 1 1 1) aplane(\"a.png\") bump(\"b.png\") proj_type(1) proj_pos(0 0 0) "
        "proj_scale(1 1 1) proj_angle(0 0 0)\n"
        "}\n" +
        Object(
            "depth 0\nfolding 0\nscale 1 1 1\nrotation 0 0 0\ntranslation 0 0 0\nvisible "
            "0\nlocking 0\n"
            "shading 1\nfacet 59.5\ncolor 0.898 0.498 0.698\ncolor_type 0\npatch 0\nsegment 1\n"
            "mirror 0\nmirror_axis 1\nnormal_weight 1\n" +
            kQuad) +
        "Eof\n";
    CMQOObject document;
    ASSERT_TRUE(LoadText(document, text));
    ASSERT_EQ(document.GetMaterials().size(), 2u);
    const mmd::SMQOMaterial& skin = document.GetMaterials()[0];
    EXPECT_EQ(skin.name, "skin");
    // col fills color in order, so index 1 is 0.5 and index 3, the alpha, is 0.9.
    EXPECT_EQ(skin.color[1], 0.5f);
    EXPECT_EQ(skin.color[3], 0.9f);
    EXPECT_EQ(skin.diffuse, 0.8f);
    EXPECT_EQ(skin.ambient, 0.6f);
    EXPECT_EQ(skin.emissive, 0.1f);
    EXPECT_EQ(skin.specular, 0.2f);
    EXPECT_EQ(skin.power, 5.0f);
    EXPECT_EQ(skin.texture, "skin.png");
    EXPECT_EQ(document.GetMaterials()[1].name, "eye");
    // The eye material has only aplane and bump images, and neither becomes its texture.
    EXPECT_EQ(document.GetMaterials()[1].texture, "");
    // An object whose "visible" is 0 is read like any other.
    ASSERT_EQ(document.GetObjects().size(), 1u);
    EXPECT_EQ(document.GetObjects()[0].name, "obj");
    // The one quad becomes two triangles.
    EXPECT_EQ(document.GetObjects()[0].triangles.size(), 2u);
}

TEST(MQOObjectTest, FansFacesFromTheirFirstCorner)
{
    CMQOObject document;
    ASSERT_TRUE(LoadText(document, kHead + Object(kQuad) + "Eof\n"));
    const auto& triangles = document.GetObjects()[0].triangles;
    ASSERT_EQ(triangles.size(), 2u);
    // A face fans around its first corner: (0,1,2), then (0,2,3), and so on.
    EXPECT_EQ(std::vector<int32_t>(triangles[0].vertices, triangles[0].vertices + 3),
              (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(std::vector<int32_t>(triangles[1].vertices, triangles[1].vertices + 3),
              (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(triangles[1].material, 1);
    // corners 0, 2, 3: u first, then v
    EXPECT_EQ(std::vector<float>(triangles[1].uv, triangles[1].uv + 6),
              (std::vector<float>{0, 1, 0, 0, 1, 1}));
    // COL 1 2 3 4 belongs to corners 0 to 3, so the second triangle takes 1, 3 and 4.
    EXPECT_EQ(std::vector<uint32_t>(triangles[1].colors, triangles[1].colors + 3),
              (std::vector<uint32_t>{1, 3, 4}));
}

TEST(MQOObjectTest, FacesWithoutAttributesTakeDefaults)
{
    // Faces of 3, 2, 0 and 8 corners: the 2- and 0-corner faces add nothing and the 8-corner face
    // fans into 6, so 1 + 6 triangles result.
    const std::string body =
        "vertex 8 {\n 0 0 0\n 1 0 0\n 0 1 0\n 1 1 0\n 2 0 0\n 2 1 0\n 3 0 0\n 3 1 0\n}\n"
        "face 4 {\n 3 V(0 1 2)\n 2 V(0 1)\n 0 V()\n 8 V(0 1 2 3 4 5 6 7) COL(4294967295 0 0 0 0 0 "
        "0 7)\n}\n";
    CMQOObject document;
    ASSERT_TRUE(LoadText(document, kHead + Object(body) + "Eof\n"));
    const auto& triangles = document.GetObjects()[0].triangles;
    ASSERT_EQ(triangles.size(), 1u + 6u);
    // With no M the material is -1, and without UV or COL the UVs are 0 and the colours
    // 0xFFFFFFFF.
    EXPECT_EQ(triangles[0].material, -1);
    for (float uv : triangles[0].uv) EXPECT_EQ(uv, 0.0f);
    for (uint32_t color : triangles[0].colors) EXPECT_EQ(color, 0xFFFFFFFFu);
    // The last fan triangle is corners 0, 6, 7, so its third colour is the eighth COL value 7 and
    // its first is corner 0's explicit 4294967295.
    EXPECT_EQ(triangles.back().colors[2], 7u);
    EXPECT_EQ(triangles.back().colors[0], 0xFFFFFFFFu);
}

TEST(MQOObjectTest, TakesTheTranslationOffAndReversesZ)
{
    CMQOObject document;
    // The first object gives its translation before the vertices, the second after them.
    const std::string text = kHead + Object("translation 1 2 3\nvertex 2 {\n 1 2 3\n 0 0 5\n}\n") +
                             Object("vertex 1 {\n 0 0 5\n}\ntranslation 1 2 3\n") + "Eof\n";
    ASSERT_TRUE(LoadText(document, text));
    const auto& first = document.GetObjects()[0].vertices;
    EXPECT_EQ(std::vector<float>(first[0].position, first[0].position + 3),
              (std::vector<float>{0, 0, 0}));
    // (0,0,5) minus (1,2,3) is (-1,-2,2), and reversing z gives (-1,-2,-2).
    EXPECT_EQ(std::vector<float>(first[1].position, first[1].position + 3),
              (std::vector<float>{-1, -2, -2}));
    // The translation counts only from where it is read.
    const auto& second = document.GetObjects()[1].vertices;
    // This vertex was read before the translation, so only z is reversed, though the translation
    // is still stored.
    EXPECT_EQ(std::vector<float>(second[0].position, second[0].position + 3),
              (std::vector<float>{0, 0, -5}));
    EXPECT_EQ(document.GetObjects()[1].translation[2], 3.0f);
}

TEST(MQOObjectTest, FormsSmoothNormalsPerObject)
{
    // Two triangles folded along the edge 0-2: the shared vertices take the unit sum.
    CMQOObject document;
    // Vertex 4 is unused, and the third face repeats corner 0, so it has no area.
    ASSERT_TRUE(
        LoadText(document, kHead +
                               Object("vertex 5 {\n 0 0 0\n 1 0 0\n 0 1 0\n 0 0 1\n 5 5 5\n}\n"
                                      "face 3 {\n 3 V(0 1 2)\n 3 V(0 2 3)\n 3 V(0 0 1)\n}\n") +
                               "Eof\n"));
    const auto& object = document.GetObjects()[0];
    const auto& t = object.triangles;
    ASSERT_EQ(t.size(), 3u);
    // Stored positions have z reversed: (0,0,0) (1,0,0) (0,1,0) (0,0,-1).
    // (P1 - P0) x (P2 - P1) for the first triangle: (1,0,0) x (-1,1,0) = (0,0,1).
    EXPECT_EQ(std::vector<float>(t[0].faceNormal, t[0].faceNormal + 3),
              (std::vector<float>{0, 0, 1}));
    // Second: (0,1,0) x (0,-1,-1) = (-1,0,0).
    EXPECT_EQ(std::vector<float>(t[1].faceNormal, t[1].faceNormal + 3),
              (std::vector<float>{-1, 0, 0}));
    // A degenerate triangle has a zero face normal and adds nothing.
    EXPECT_EQ(std::vector<float>(t[2].faceNormal, t[2].faceNormal + 3),
              (std::vector<float>{0, 0, 0}));
    // Vertex 0 gets (0,0,1) + (-1,0,0) = (-1,0,1), which normalises to (-s, 0, s).
    const float s = 1.0f / std::sqrt(2.0f);
    EXPECT_NEAR(t[0].normals[0][0], -s, 1e-6f);  // vertex 0 is shared by both
    EXPECT_NEAR(t[0].normals[0][2], s, 1e-6f);
    EXPECT_NEAR(t[1].normals[1][0], -s, 1e-6f);  // vertex 2 too
    // A vertex in only one triangle keeps that triangle's face normal.
    EXPECT_EQ(t[0].normals[1][2], 1.0f);         // vertex 1 only in the first
    EXPECT_EQ(t[1].normals[2][0], -1.0f);        // vertex 3 only in the second
}

TEST(MQOObjectTest, RefusesMalformedDocuments)
{
    // good lacks the header, so each case can put a broken or valid one in front.
    const std::string good = Object(kQuad) + "Eof\n";
    struct SCase {
        const char* what;
        std::string text;
    } cases[] = {
        {"no Eof", kHead + Object(kQuad)},
        {"unknown chunk", kHead + "BackImage {\n}\n" + good},
        {"unknown object attribute", kHead + Object("uid 1\n" + kQuad) + "Eof\n"},
        {"unknown face attribute",
         kHead + Object("vertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\nface 1 {\n3 V(0 1 2) N(1 2 3)\n}\n") +
             "Eof\n"},
        {"face attributes out of order", kHead +
                                             Object("vertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\nface 1 "
                                                    "{\n3 V(0 1 2) UV(0 0 0 0 0 0) M(0)\n}\n") +
                                             "Eof\n"},
        {"nine corners", kHead +
                             Object("vertex 9 {\n" + std::string(9 * 6, ' ') +
                                    "0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 "
                                    "0\n}\nface 1 {\n9 V(0 1 2 3 4 5 6 7 8)\n}\n") +
                             "Eof\n"},
        {"negative corners", kHead + Object("face 1 {\n-1 V()\n}\n") + "Eof\n"},
        {"corner outside the vertices",
         kHead + Object("vertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\nface 1 {\n3 V(0 1 3)\n}\n") + "Eof\n"},
        {"missing number", kHead + Object("vertex 2 {\n0 0 0\n1 0\n}\n") + "Eof\n"},
        {"missing bracket", kHead + Object("vertex 1 \n0 0 0\n}\n") + "Eof\n"},
        {"unknown material attribute",
         kHead + "Material 1 {\n \"m\" col(1 1 1 1) reflect(0.5)\n}\n" + good},
        {"too few materials", kHead + "Material 2 {\n \"m\" col(1 1 1 1)\n}\n" + good},
        {"wrong header line", "Metasequoia Document\nFormat Binary Ver 1.0\n" + good},
        {"wrong signature", "Metasequoia Documen\n" + good},
        {"too short", "Metasequoia Document"},
    };
    // Each case, among them nine corners, a corner past the vertex list and UV given before M,
    // must fail and leave no objects behind.
    for (const SCase& c : cases) {
        CMQOObject document;
        EXPECT_FALSE(LoadText(document, c.text)) << c.what;
        EXPECT_TRUE(document.GetObjects().empty()) << c.what;
    }
    // One data object loads a full document, then the shortest accepted one: bare line feeds, no
    // blank line, no line feed after Eof.
    CMQOObject document;
    EXPECT_TRUE(LoadText(document, kHead + good));
    EXPECT_TRUE(LoadText(document, "Metasequoia Document\nFormat Text Ver 1.0\nEof"));
}

TEST(MQOObjectTest, HugeCountsDoNotReserveBeyondTheDocument)
{
    CMQOObject document;
    // Reserving for 2^31 vertices would exhaust memory (and abort under the sanitizers).
    EXPECT_FALSE(LoadText(document, kHead + Object("vertex 2147483647 {\n0 0 0\n}\n") + "Eof\n"));
    // Face and material counts of 2147483647 must fail in the same way as the vertex count above.
    EXPECT_FALSE(LoadText(document, kHead + Object("face 2147483647 {\n}\n") + "Eof\n"));
    EXPECT_FALSE(LoadText(document, kHead + "Material 2147483647 {\n}\nEof\n"));
}

}  // namespace
