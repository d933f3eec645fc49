/*
 * Checks that CPMXData reads PMX model images. Each test builds an image with SPMXFixture, whose
 * CWriter callbacks each write one section (vertices, faces, textures, materials, bones, morphs,
 * display frames, rigid bodies, joints, then a trailer), so a test replaces only the sections it
 * needs and Build joins them with the fixture's header. Most loads go through LoadFromMemory; the
 * last two use Load on a file, which also checks usage-terms files in the file's folder. Several
 * tests reuse one CPMXData and expect a failed load to leave its lists empty.
 */
#include "mmd/PMXData.h"

#include "PMXFixture.h"
#include "TempFolder.h"

#include "foundation/FileImageMaker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fileimage::CFileImageMaker;
using mmd::CPMXData;
using test::Sjis;
using test::SPMXFixture;
using test::WriteFloats;
using test::WriteIndex;
using test::WritePMXText;

// Hands the vector's bytes to LoadFromMemory.
bool LoadImage(CPMXData& data, const std::vector<uint8_t>& bytes)
{
    return data.LoadFromMemory(bytes.data(), bytes.size());
}

// Vertices of the given weight records: each writer puts weight type and weight data.
SPMXFixture::CWriter Vertices(std::vector<std::function<void(CFileImageMaker&)>> weights)
{
    // Each vertex is eight floats, then its weight record, then a 1.0 edge scale; the tests read
    // back position z 3 and UV 0.25, 0.75 from the eight floats.
    return [weights](CFileImageMaker& maker) {
        maker.WriteInt32(static_cast<int32_t>(weights.size()));
        for (const auto& weight : weights) {
            WriteFloats(maker, {1, 2, 3, 0, 1, 0, 0.25f, 0.75f});
            weight(maker);
            // The edge scale comes last, so reading it back as 1.0 shows the weight data before it
            // was consumed at its full length.
            maker.WriteFloat(1.0f);  // edge scale
        }
    };
}

// A bone with no parent, no tail bone; `extra` writes the flag-dependent blocks.
void WriteBone(CFileImageMaker& maker, const std::string& name, uint16_t flags,
               const std::function<void(CFileImageMaker&)>& extra)
{
    // Position (0, 10, 0); with one-byte bone indices the parent 0xFF reads as -1.
    WritePMXText(maker, name);
    WritePMXText(maker, name + "-en");
    WriteFloats(maker, {0, 10, 0});
    maker.WriteByte(0xFF);  // parent: none
    maker.WriteInt32(0);    // deform layer
    maker.WriteUInt16(flags);
    // extra writes its blocks straight after the flags, in the order the loader reads them for the
    // flags set.
    extra(maker);
}

// A morph of `type` with one offset written by `offset`.
SPMXFixture::CWriter OneMorph(uint8_t type, const std::function<void(CFileImageMaker&)>& offset)
{
    // One morph on panel 1 with a single offset; type decides how that offset is read.
    return [type, offset](CFileImageMaker& maker) {
        maker.WriteInt32(1);
        WritePMXText(maker, "morph");
        WritePMXText(maker, "morph-en");
        maker.WriteByte(1);  // panel
        maker.WriteByte(type);
        maker.WriteInt32(1);
        offset(maker);
    };
}

TEST(PMXDataTest, ReadsLowerCaseMagicLikeUpperCase)
{
    SPMXFixture fixture;
    fixture.vertices = Vertices({[](CFileImageMaker& m) {
        m.WriteByte(0);
        m.WriteByte(0);
    }});
    CPMXData upper;
    ASSERT_TRUE(LoadImage(upper, fixture.Build()));
    // Only the magic changes, so both loads must give the same vertex values.
    fixture.magic = "Pmx ";
    CPMXData lower;
    ASSERT_TRUE(LoadImage(lower, fixture.Build()));
    ASSERT_EQ(lower.GetVertices().size(), 1u);
    EXPECT_EQ(lower.GetVertices()[0].position[2], upper.GetVertices()[0].position[2]);
    // A PMD magic fails.
    fixture.magic = "PMD ";
    CPMXData wrong;
    EXPECT_FALSE(LoadImage(wrong, fixture.Build()));
}

TEST(PMXDataTest, KeepsVertexWeightsByType)
{
    SPMXFixture fixture;
    fixture.vertices = Vertices({
        [](CFileImageMaker& m) {
            m.WriteByte(0);
            // Weight type 0 with bone byte 0xFF, read back as bone -1.
            m.WriteByte(0xFF);
        },  // BDEF1, bone -1
        [](CFileImageMaker& m) {
            // Weight type 1: bones 2 and 3 with 0.25 for the first, so the second gets 1 - 0.25 =
            // 0.75.
            m.WriteByte(1);
            m.WriteByte(2);
            m.WriteByte(3);
            m.WriteFloat(0.25f);
        },
        [](CFileImageMaker& m) {  // SDEF: as BDEF2, C/R0/R1 skipped
            // Weight type 3 has the type 1 fields followed by nine floats, 36 bytes, that must be
            // stepped over.
            m.WriteByte(3);
            m.WriteByte(2);
            m.WriteByte(3);
            m.WriteFloat(0.25f);
            WriteFloats(m, {9, 9, 9, 8, 8, 8, 7, 7, 7});
        },
        [](CFileImageMaker& m) {  // BDEF4 2, 1, 1, 0
            // BDEF4 weights 2, 1, 1, 0 sum to 4 and come back divided by it: 0.5, 0.25, 0.25, 0.
            m.WriteByte(2);
            for (uint8_t b : {1, 2, 3, 4}) m.WriteByte(b);
            WriteFloats(m, {2, 1, 1, 0});
        },
        [](CFileImageMaker& m) {  // QDEF 0, 0, 0, 0
            // QDEF weights all zero; the zero sum leaves them at zero.
            m.WriteByte(4);
            for (uint8_t b : {1, 2, 3, 4}) m.WriteByte(b);
            WriteFloats(m, {0, 0, 0, 0});
        },
    });
    CPMXData data;
    ASSERT_TRUE(LoadImage(data, fixture.Build()));
    const auto& v = data.GetVertices();
    ASSERT_EQ(v.size(), 5u);

    // The single bone carries the whole weight, and the unused slot stays 0.
    EXPECT_EQ(v[0].bones[0], -1);
    EXPECT_EQ(v[0].weights[0], 1.0f);
    EXPECT_EQ(v[0].weights[1], 0.0f);

    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].bones[0], 2);
        EXPECT_EQ(v[i].bones[1], 3);
        // A two-bone vertex leaves the third bone slot at 0.
        EXPECT_EQ(v[i].bones[2], 0);
        EXPECT_EQ(v[i].weights[0], 0.25f);
        EXPECT_EQ(v[i].weights[1], 0.75f);
        EXPECT_EQ(v[i].edgeScale, 1.0f);  // the cursor went past the 36 SDEF bytes
        EXPECT_EQ(v[i].u, 0.25f);
        EXPECT_EQ(v[i].v, 0.75f);
    }
    // SDEF is read like BDEF2 but keeps its own weight type 3.
    EXPECT_EQ(v[2].weightType, 3);

    EXPECT_EQ(v[3].weights[0], 0.5f);
    EXPECT_EQ(v[3].weights[1], 0.25f);
    EXPECT_EQ(v[3].weights[2], 0.25f);
    EXPECT_EQ(v[3].weights[3], 0.0f);
    EXPECT_EQ(v[3].bones[3], 4);
    for (float weight : v[4].weights) EXPECT_EQ(weight, 0.0f);
}

TEST(PMXDataTest, FailsOnWeightTypeAboveFour)
{
    SPMXFixture fixture;
    fixture.vertices = Vertices({[](CFileImageMaker& m) {
        // Weight type 5 fails the whole load and the vertex list stays empty.
        m.WriteByte(5);
        m.WriteByte(0);
    }});
    CPMXData data;
    EXPECT_FALSE(LoadImage(data, fixture.Build()));
    EXPECT_TRUE(data.GetVertices().empty());
}

TEST(PMXDataTest, VertexIndicesAreUnsignedAndOtherIndicesSigned)
{
    SPMXFixture fixture;
    fixture.faces = [](CFileImageMaker& m) {
        m.WriteInt32(3);
        // With one-byte vertex indices, 0xFF and 0x80 read as 255 and 128, not as negative
        // numbers.
        for (uint8_t index : {0xFF, 0x80, 0x01}) m.WriteByte(index);
    };
    // Morph type 1 takes a vertex index and three floats; its 0xFF is a vertex index too, so it
    // reads as 255.
    fixture.morphs = OneMorph(1, [](CFileImageMaker& m) {
        m.WriteByte(0xFF);
        WriteFloats(m, {1, 2, 3});
    });
    CPMXData data;
    ASSERT_TRUE(LoadImage(data, fixture.Build()));
    EXPECT_EQ(data.GetFaceIndices(), (std::vector<int32_t>{255, 128, 1}));
    ASSERT_EQ(data.GetMorphs().size(), 1u);
    ASSERT_EQ(data.GetMorphs()[0].vertexOffsets.size(), 1u);
    EXPECT_EQ(data.GetMorphs()[0].vertexOffsets[0].vertex, 255);

    SPMXFixture wide;
    // Two-byte vertex indices: 0xFFFF and 0x8000 read as 65535 and 32768, and loading into the
    // same data replaces the earlier faces.
    wide.vertexIndexSize = 2;
    wide.faces = [](CFileImageMaker& m) {
        m.WriteInt32(3);
        for (uint16_t index : {0xFFFF, 0x8000, 1}) m.WriteUInt16(index);
    };
    ASSERT_TRUE(LoadImage(data, wide.Build()));
    EXPECT_EQ(data.GetFaceIndices(), (std::vector<int32_t>{65535, 32768, 1}));
}

TEST(PMXDataTest, FailsOnFaceCountThatIsNoMultipleOfThree)
{
    SPMXFixture fixture;
    fixture.faces = [](CFileImageMaker& m) {
        // Four indices cannot form whole triangles, so the load fails.
        m.WriteInt32(4);
        for (int i = 0; i < 4; ++i) m.WriteByte(0);
    };
    CPMXData data;
    EXPECT_FALSE(LoadImage(data, fixture.Build()));
}

TEST(PMXDataTest, RefusesDDSTexturesWithTheirErrorText)
{
    // The dds extension is refused in either case, with or without a folder before it.
    for (const char* path : {"tex\\face.DDS", "face.dds"}) {
        SPMXFixture fixture;
        fixture.textures = [path](CFileImageMaker& m) {
            m.WriteInt32(2);
            WritePMXText(m, "ok.png");
            WritePMXText(m, path);
        };
        CPMXData data;
        EXPECT_FALSE(LoadImage(data, fixture.Build())) << path;
        // The error text says why; the PNG listed before the DDS does not save the load.
        EXPECT_EQ(data.GetError(), "DDS file format is not supported.");
    }
    SPMXFixture fixture;
    fixture.textures = [](CFileImageMaker& m) {
        m.WriteInt32(1);
        // A folder named dds is fine; only the extension counts.
        WritePMXText(m, "dds\\face.png");
    };
    CPMXData data;
    EXPECT_TRUE(LoadImage(data, fixture.Build()));
    EXPECT_EQ(data.GetTexturePaths(), (std::vector<std::string>{"dds\\face.png"}));
    EXPECT_EQ(data.GetError(), "");
}

TEST(PMXDataTest, ConvertsBothEncodingsToShiftJis)
{
    // The header and every text use the same encoding value, and both values must come back in
    // code page 932.
    for (uint8_t encoding : {0, 1}) {
        SPMXFixture fixture;
        fixture.encoding = encoding;
        fixture.textures = [encoding](CFileImageMaker& m) {
            m.WriteInt32(3);
            WritePMXText(m, "テクスチャ\\顔.png", encoding);
            WritePMXText(m, "", encoding);
            WritePMXText(m, "Ω한.png", encoding);  // Hangul is missing from code page 932
        };
        CPMXData data;
        ASSERT_TRUE(LoadImage(data, fixture.Build())) << int(encoding);
        EXPECT_EQ(data.GetTexturePaths()[0], Sjis("テクスチャ\\顔.png"));
        EXPECT_EQ(data.GetTexturePaths()[1], "");
        // A character with no code page 932 form becomes one '*', and the rest of the text is
        // kept.
        EXPECT_EQ(data.GetTexturePaths()[2], Sjis("Ω") + "*.png");
    }
    SPMXFixture unknown;
    // Any other encoding value fails.
    unknown.encoding = 2;
    CPMXData data;
    EXPECT_FALSE(LoadImage(data, unknown.Build()));
}

TEST(PMXDataTest, ReadsMaterialsAndChecksToonFlagAndNote)
{
    SPMXFixture fixture;
    // The helper names each material "body"; its third argument comes back as the index count and
    // its fourth as the toon flag.
    fixture.materials = [](CFileImageMaker& m) {
        m.WriteInt32(2);
        test::WriteSimpleMaterial(m, "note", 3, 1);
        test::WriteSimpleMaterial(m, "", 6, 0);
    };
    CPMXData data;
    ASSERT_TRUE(LoadImage(data, fixture.Build()));
    const auto& materials = data.GetMaterials();
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0].name, "body");
    EXPECT_EQ(materials[0].specularPower, 5.0f);
    EXPECT_EQ(materials[0].ambient[2], 0.5f);
    EXPECT_EQ(materials[0].drawFlags, 0x10);
    EXPECT_EQ(materials[0].edgeSize, 1.0f);
    EXPECT_EQ(materials[0].sphereTextureIndex, -1);
    EXPECT_EQ(materials[0].toonFlag, 1);
    EXPECT_EQ(materials[0].toonReference, 3);
    EXPECT_EQ(materials[0].indexCount, 3);
    EXPECT_EQ(materials[1].indexCount, 6);

    fixture.materials = [](CFileImageMaker& m) {
        m.WriteInt32(1);
        // A toon flag of 2 fails the load.
        test::WriteSimpleMaterial(m, "", 3, 2);
    };
    EXPECT_FALSE(LoadImage(data, fixture.Build()));
}

TEST(PMXDataTest, CommentsAndNotesGoThroughTheUsageTermsCheck)
{
    // The English comment and each material's note go through the usage-terms check: a general ban
    // fails the load, an adult ban only sets IsAdultUseForbidden.
    struct SCase {
        std::string comment;
        std::string note;
        bool loads;
        bool adult;
    } cases[] = {
        {"自由に使ってください", "", true, false},
        {"NoOrrimo", "", false, false},
        {"このモデルはMMD\r\nのみ使用可能です", "", false, false},
        {"", "MMD以外での使用は許可しておりません", false, false},
        {"R-18禁止", "", true, true},
        {"", "エロ禁止", true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.comment + c.note);
        SPMXFixture fixture;
        fixture.englishComment = c.comment;
        std::string note = c.note;
        fixture.materials = [note](CFileImageMaker& m) {
            m.WriteInt32(1);
            test::WriteSimpleMaterial(m, note, 0);
        };
        CPMXData data;
        EXPECT_EQ(LoadImage(data, fixture.Build()), c.loads);
        EXPECT_EQ(data.IsAdultUseForbidden(), c.adult);
        EXPECT_EQ(data.GetError(), "");  // a refusing comment or note sets no error text
    }
}

TEST(PMXDataTest, ReadsBoneBlocksInOrderAndDropsShortLocalAxes)
{
    SPMXFixture fixture;
    fixture.bones = [](CFileImageMaker& m) {
        m.WriteInt32(3);
        // tail bone, append rotation, fixed axis, local axes 1.0 and 0.05, external parent, IK
        WriteBone(m, "arm", 0x0001 | 0x0100 | 0x0400 | 0x0800 | 0x2000 | 0x0020 | 0x1000,
                  [](CFileImageMaker& m) {
                      m.WriteByte(1);                          // tail bone
                      m.WriteByte(2);                          // append parent
                      m.WriteFloat(0.5f);                      // append ratio
                      WriteFloats(m, {0, 1, 0});               // fixed axis
                      // Local axis X is (1,0,0) but Z is (0,0,0.05); that short axis makes the
                      // loader clear the local-axes flag.
                      WriteFloats(m, {1, 0, 0, 0, 0, 0.05f});  // local axes
                      m.WriteInt32(7);                         // external parent key
                      m.WriteByte(2);                          // IK target
                      m.WriteInt32(40);                        // loops
                      m.WriteFloat(0.1f);                      // limit angle
                      // Three IK links: bone 1 limited to -1..1 on x, bone 0 unlimited, and bone
                      // 0xFF (-1) whose flag 2 counts as limited yet brings no limit data.
                      m.WriteInt32(3);
                      m.WriteByte(1);
                      m.WriteByte(1);
                      WriteFloats(m, {-1, 0, 0, 1, 0, 0});
                      m.WriteByte(0);
                      m.WriteByte(0);
                      m.WriteByte(0xFF);
                      m.WriteByte(2);  // non-zero flag other than 1: limited, no data
                  });
        // Without the tail-bone flag the tail is an offset; then an append parent 0 with ratio -1
        // and unit local axes, which are kept.
        WriteBone(m, "hand", 0x0800 | 0x0200 | 0x0080, [](CFileImageMaker& m) {
            WriteFloats(m, {0, 0, 1});  // tail offset
            m.WriteByte(0);
            m.WriteFloat(-1.0f);
            WriteFloats(m, {1, 0, 0, 0, 0, 1});
        });
        // With no flags the bone has only a tail offset.
        WriteBone(m, "tip", 0, [](CFileImageMaker& m) { WriteFloats(m, {0, 0, 0}); });
    };
    CPMXData data;
    ASSERT_TRUE(LoadImage(data, fixture.Build()));
    const auto& bones = data.GetBones();
    ASSERT_EQ(bones.size(), 3u);
    const mmd::SPMXBone& arm = bones[0];
    EXPECT_EQ(arm.parent, -1);
    EXPECT_EQ(arm.tailBone, 1);
    EXPECT_EQ(arm.appendParent, 2);
    EXPECT_EQ(arm.appendRatio, 0.5f);
    // Cleared by the 0.05-long Z axis.
    EXPECT_FALSE(arm.HasFlag(mmd::PMX_BONE_LOCAL_AXES));
    // 0x1000 brings no block and is kept as the after-physics flag.
    EXPECT_TRUE(arm.HasFlag(mmd::PMX_BONE_AFTER_PHYSICS));
    EXPECT_EQ(arm.ikTarget, 2);
    EXPECT_EQ(arm.ikLoopCount, 40);
    ASSERT_EQ(arm.ikLinks.size(), 3u);
    EXPECT_TRUE(arm.ikLinks[0].isLimited);
    EXPECT_EQ(arm.ikLinks[0].lowerLimit[0], -1.0f);
    EXPECT_EQ(arm.ikLinks[0].upperLimit[0], 1.0f);
    EXPECT_FALSE(arm.ikLinks[1].isLimited);
    EXPECT_EQ(arm.ikLinks[2].bone, -1);
    EXPECT_TRUE(arm.ikLinks[2].isLimited);

    const mmd::SPMXBone& hand = bones[1];
    EXPECT_EQ(hand.tailOffset[2], 1.0f);
    EXPECT_EQ(hand.appendParent, 0);
    // A negative append ratio is kept as read.
    EXPECT_EQ(hand.appendRatio, -1.0f);
    EXPECT_TRUE(hand.HasFlag(mmd::PMX_BONE_LOCAL_AXES));
    EXPECT_EQ(hand.localAxisZ[2], 1.0f);
    EXPECT_EQ(bones[2].name, "tip");
}

TEST(PMXDataTest, KeepsMorphOffsetsOfEachType)
{
    struct SCase {
        uint8_t type;
        std::function<void(CFileImageMaker&)> offset;
    };
    // The checks below read diffuse from the first four floats, edge colour from the twelfth to
    // fifteenth and texture tint from the seventeenth to twentieth.
    const float material[28] = {0.1f, 0.2f, 0.3f, 0.4f, 1,    1,    1, 5, 0, 0, 0, 0.5f, 0.6f, 0.7f,
                                0.8f, 2,    0.9f, 0.8f, 0.7f, 0.6f, 1, 1, 1, 1, 1, 1,    1,    1};
    SCase cases[] = {
        {0,
         [](CFileImageMaker& m) {
             // Group morph: morph index 0 and weight 0.5.
             m.WriteByte(0);
             m.WriteFloat(0.5f);
         }},
        {2,
         [](CFileImageMaker& m) {
             // Bone morph: bone 0xFF (-1), a translation, then a four-float rotation ending in 1.
             m.WriteByte(0xFF);
             WriteFloats(m, {1, 2, 3, 0, 0, 0, 1});
         }},
        {3,
         [](CFileImageMaker& m) {
             // UV morph: vertex 4 and four floats, whose first two are u and v.
             m.WriteByte(4);
             WriteFloats(m, {0.1f, 0.2f, 0.3f, 0.4f});
         }},
        {5,
         [](CFileImageMaker& m) {
             // Type 5 has the same layout, but its offsets are read and not kept.
             m.WriteByte(4);
             WriteFloats(m, {0.1f, 0.2f, 0.3f, 0.4f});
         }},
        {8,
         [&material](CFileImageMaker& m) {
             // Material morph: material 0xFF reads as -1, then operation 1 and the 28 floats.
             m.WriteByte(0xFF);
             m.WriteByte(1);
             for (float value : material) m.WriteFloat(value);
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.type));
        SPMXFixture fixture;
        fixture.morphs = OneMorph(c.type, c.offset);
        CPMXData data;
        ASSERT_TRUE(LoadImage(data, fixture.Build()));
        ASSERT_EQ(data.GetMorphs().size(), 1u);
        const mmd::SPMXMorph& morph = data.GetMorphs()[0];
        EXPECT_EQ(morph.type, c.type);
        switch (c.type) {
            case 0:
                ASSERT_EQ(morph.groupOffsets.size(), 1u);
                EXPECT_EQ(morph.groupOffsets[0].weight, 0.5f);
                break;
            case 2:
                ASSERT_EQ(morph.boneOffsets.size(), 1u);
                EXPECT_EQ(morph.boneOffsets[0].bone, -1);
                EXPECT_EQ(morph.boneOffsets[0].translation[2], 3.0f);
                EXPECT_EQ(morph.boneOffsets[0].rotation[3], 1.0f);
                break;
            case 3:
                ASSERT_EQ(morph.uvOffsets.size(), 1u);
                EXPECT_EQ(morph.uvOffsets[0].vertex, 4);
                EXPECT_EQ(morph.uvOffsets[0].u, 0.1f);
                EXPECT_EQ(morph.uvOffsets[0].v, 0.2f);
                break;
            case 5:
                EXPECT_TRUE(morph.uvOffsets.empty());
                break;
            case 8: {
                ASSERT_EQ(morph.materialOffsets.size(), 1u);
                const mmd::SPMXMaterialOffset& offset = morph.materialOffsets[0];
                EXPECT_EQ(offset.material, -1);
                EXPECT_EQ(offset.operation, 1);
                EXPECT_EQ(offset.diffuse[3], 0.4f);
                EXPECT_EQ(offset.edgeColor[0], 0.5f);
                EXPECT_EQ(offset.edgeColor[3], 0.8f);
                EXPECT_EQ(offset.textureTint[0], 0.9f);
                EXPECT_EQ(offset.textureTint[3], 0.6f);
                break;
            }
        }
    }
}

TEST(PMXDataTest, FailsOnValuesOutsideTheirRanges)
{
    struct SCase {
        const char* what;
        std::function<void(SPMXFixture&)> change;
    } cases[] = {
        {"flip morph",
         [](SPMXFixture& f) {
             // Flip (9) and impulse (10) morphs fail even with well-formed offsets after them.
             f.morphs = OneMorph(9, [](CFileImageMaker& m) {
                 m.WriteByte(0);
                 m.WriteFloat(1);
             });
         }},
        {"impulse morph",
         [](SPMXFixture& f) {
             f.morphs = OneMorph(10, [](CFileImageMaker& m) {
                 m.WriteByte(0);
                 m.WriteByte(0);
                 WriteFloats(m, {0, 0, 0, 0, 0, 0});
             });
         }},
        {"display element type 2",
         [](SPMXFixture& f) {
             // A frame with special flag 1 and one element of type 2; types 0 and 1 load
             // elsewhere.
             f.displayFrames = [](CFileImageMaker& m) {
                 m.WriteInt32(1);
                 WritePMXText(m, "Root");
                 WritePMXText(m, "Root");
                 m.WriteByte(1);
                 m.WriteInt32(1);
                 m.WriteByte(2);
                 m.WriteByte(0);
             };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SPMXFixture fixture;
        c.change(fixture);
        CPMXData data;
        EXPECT_FALSE(LoadImage(data, fixture.Build()));
    }
}

TEST(PMXDataTest, NeedsEightGlobalsAndSkipsExtraOnes)
{
    std::vector<uint8_t> bytes = SPMXFixture().Build();
    // The global count follows the four-byte magic and four-byte version, so it sits at byte 8.
    const size_t globalCountOffset = 8;
    CPMXData data;
    // Seven globals are too few.
    bytes[globalCountOffset] = 7;
    EXPECT_FALSE(LoadImage(data, bytes));
    bytes[globalCountOffset] = 9;  // one more global: the extra byte is skipped
    // The extra byte goes after the count and the eight known globals, at 8 + 1 + 8 = 17, so
    // everything after keeps its layout.
    bytes.insert(bytes.begin() + globalCountOffset + 1 + 8, 0x55);
    EXPECT_TRUE(LoadImage(data, bytes));
}

// Rigid body with the given shape and mode; bone index size 1.
SPMXFixture::CWriter OneRigidBody(uint8_t shape, uint8_t mode)
{
    // One rigid body on bone 0, group 3, mask 0xFFFE; the checks read position from the fifth
    // float (10), mass from the tenth (1) and friction from the last (0.5).
    return [shape, mode](CFileImageMaker& m) {
        m.WriteInt32(1);
        WritePMXText(m, "hair");
        WritePMXText(m, "hair-en");
        m.WriteByte(0);
        m.WriteByte(3);
        m.WriteUInt16(0xFFFE);
        m.WriteByte(shape);
        WriteFloats(m, {1, 2, 3, 0, 10, 0, 0, 0.5f, 0, 1, 0.5f, 0.5f, 0, 0.5f});
        m.WriteByte(mode);
    };
}

SPMXFixture::CWriter OneJoint(uint8_t type)
{
    // One joint from rigid body 0 to 0xFF (-1) with 24 floats valued 0 to 23, so each value is its
    // index: rotation upper limit z is 17, spring rotation z 23.
    return [type](CFileImageMaker& m) {
        m.WriteInt32(1);
        WritePMXText(m, "joint");
        WritePMXText(m, "joint-en");
        m.WriteByte(type);
        m.WriteByte(0);
        m.WriteByte(0xFF);
        for (int i = 0; i < 24; ++i) m.WriteFloat(static_cast<float>(i));
    };
}

TEST(PMXDataTest, ReadsRigidBodiesAndJointsAndChecksTheirKinds)
{
    SPMXFixture fixture;
    fixture.rigidBodies = OneRigidBody(2, 2);
    fixture.joints = OneJoint(0);
    CPMXData data;
    ASSERT_TRUE(LoadImage(data, fixture.Build()));
    ASSERT_EQ(data.GetRigidBodies().size(), 1u);
    const mmd::SPMXRigidBody& body = data.GetRigidBodies()[0];
    EXPECT_EQ(body.group, 3);
    EXPECT_EQ(body.mask, 0xFFFE);
    EXPECT_EQ(body.shape, 2);
    EXPECT_EQ(body.position[1], 10.0f);
    EXPECT_EQ(body.mass, 1.0f);
    EXPECT_EQ(body.friction, 0.5f);
    EXPECT_EQ(body.mode, 2);
    ASSERT_EQ(data.GetJoints().size(), 1u);
    const mmd::SPMXJoint& joint = data.GetJoints()[0];
    EXPECT_EQ(joint.rigidBodyA, 0);
    EXPECT_EQ(joint.rigidBodyB, -1);
    EXPECT_EQ(joint.position[0], 0.0f);
    EXPECT_EQ(joint.rotationUpperLimit[2], 17.0f);
    EXPECT_EQ(joint.springRotation[2], 23.0f);

    // Shape 3, mode 3 and joint type 1 each fail on their own, loaded into the same data object.
    for (auto change : std::vector<std::function<void(SPMXFixture&)>>{
             [](SPMXFixture& f) { f.rigidBodies = OneRigidBody(3, 0); },
             [](SPMXFixture& f) { f.rigidBodies = OneRigidBody(0, 3); },
             [](SPMXFixture& f) { f.joints = OneJoint(1); },
         }) {
        SPMXFixture bad;
        change(bad);
        EXPECT_FALSE(LoadImage(data, bad.Build()));
    }
}

TEST(PMXDataTest, IgnoresEverythingAfterTheJoints)
{
    SPMXFixture fixture;
    // A count and unparsed bytes after the joints do not fail the load.
    fixture.trailer = [](CFileImageMaker& m) {
        m.WriteInt32(1);  // soft bodies of a later revision
        m.WriteBytes("garbage", 7);
    };
    CPMXData data;
    EXPECT_TRUE(LoadImage(data, fixture.Build()));
}

TEST(PMXDataTest, RejectsAnIndexSizeOnlyWhereAnIndexOfThatKindIsRead)
{
    SPMXFixture fixture;
    // Rigid-body index size 3 and morph index size 0 are invalid, but the load fails only once an
    // index of that kind is read.
    fixture.rigidBodyIndexSize = 3;
    fixture.morphIndexSize = 0;
    CPMXData data;
    EXPECT_TRUE(LoadImage(data, fixture.Build()));  // no joint and no group morph to read
    // A joint reads rigid-body indices, so now the load fails.
    fixture.joints = OneJoint(0);
    EXPECT_FALSE(LoadImage(data, fixture.Build()));
}

TEST(PMXDataTest, HugeCountsFailBeforeAnythingIsAllocated)
{
    // Each of the nine sections in turn claims 0x7FFFFFFF records.
    for (int section = 0; section < 9; ++section) {
        SCOPED_TRACE(section);
        SPMXFixture fixture;
        SPMXFixture::CWriter huge = [](CFileImageMaker& m) { m.WriteInt32(0x7FFFFFFF); };
        SPMXFixture::CWriter* sections[] = {
            &fixture.vertices,      &fixture.faces,       &fixture.textures,
            &fixture.materials,     &fixture.bones,       &fixture.morphs,
            &fixture.displayFrames, &fixture.rigidBodies, &fixture.joints};
        *sections[section] = huge;
        std::vector<uint8_t> bytes = fixture.Build();
        // The image is padded to at least 50 bytes, still far too small for the claimed records.
        bytes.resize(std::max<size_t>(bytes.size(), 50));
        CPMXData data;
        // Allocating 2^31 records would exhaust memory (and abort under the sanitizers).
        EXPECT_FALSE(LoadImage(data, bytes));
    }
    // A 50-byte file that claims 2^31 - 1 vertices.
    CFileImageMaker maker;
    // Magic, version 2.0, eight globals (encoding 0, no extra UVs, six one-byte index sizes), four
    // empty texts, then the vertex count.
    maker.WriteBytes("PMX ", 4);
    maker.WriteFloat(2.0f);
    maker.WriteByte(8);
    for (uint8_t global : {0, 0, 1, 1, 1, 1, 1, 1}) maker.WriteByte(global);
    for (int text = 0; text < 4; ++text) maker.WriteInt32(0);
    maker.WriteInt32(0x7FFFFFFF);
    std::vector<uint8_t> bytes = maker.GetBytes();
    // Zero bytes pad the image to 50.
    bytes.resize(50);
    CPMXData data;
    EXPECT_FALSE(LoadImage(data, bytes));
}

TEST(PMXDataTest, EveryTruncationFailsCleanly)
{
    // Every section holds a record, so each reading path is cut somewhere below.
    SPMXFixture fixture;
    fixture.vertices = Vertices({[](CFileImageMaker& m) {
        // An SDEF vertex, so its 36 extra bytes are cut points too.
        m.WriteByte(3);
        m.WriteByte(0);
        m.WriteByte(1);
        m.WriteFloat(0.5f);
        WriteFloats(m, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    }});
    fixture.faces = [](CFileImageMaker& m) {
        m.WriteInt32(3);
        m.WriteBytes("\0\0\0", 3);
    };
    fixture.textures = [](CFileImageMaker& m) {
        m.WriteInt32(1);
        WritePMXText(m, "a.png");
    };
    fixture.materials = [](CFileImageMaker& m) {
        m.WriteInt32(1);
        test::WriteSimpleMaterial(m, "", 3);
    };
    fixture.bones = [](CFileImageMaker& m) {
        m.WriteInt32(1);
        // IK flag 0x0020: tail offset, target 0, one loop, limit angle 1, one link to bone 0
        // limited from 0 to 1 on each axis.
        WriteBone(m, "b", 0x0020, [](CFileImageMaker& m) {
            WriteFloats(m, {0, 0, 0});
            m.WriteByte(0);
            m.WriteInt32(1);
            m.WriteFloat(1);
            m.WriteInt32(1);
            m.WriteByte(0);
            m.WriteByte(1);
            WriteFloats(m, {0, 0, 0, 1, 1, 1});
        });
    };
    fixture.morphs = OneMorph(1, [](CFileImageMaker& m) {
        m.WriteByte(0);
        WriteFloats(m, {1, 2, 3});
    });
    fixture.displayFrames = [](CFileImageMaker& m) {
        m.WriteInt32(1);
        WritePMXText(m, "Root");
        WritePMXText(m, "");
        // Special flag 1 and two elements: type 0 with index 0, then type 1 with index 0.
        m.WriteByte(1);
        m.WriteInt32(2);
        m.WriteByte(0);
        m.WriteByte(0);
        m.WriteByte(1);
        m.WriteByte(0);
    };
    fixture.rigidBodies = OneRigidBody(1, 1);
    fixture.joints = OneJoint(0);
    std::vector<uint8_t> bytes = fixture.Build();
    CPMXData data;
    // The full image loads, so each failure below comes from the cut alone.
    ASSERT_TRUE(LoadImage(data, bytes));
    for (size_t size = 0; size < bytes.size(); ++size) {
        // Every prefix, from empty to one byte short, must fail and leave vertices and bones
        // empty, though the first cut follows a full load into the same data.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(LoadImage(data, cut)) << size;
        EXPECT_TRUE(data.GetVertices().empty() && data.GetBones().empty()) << size;
    }
}

TEST(PMXDataTest, LoadRefusesAFolderWhoseReadmeForbidsUse)
{
    // Load reads the file and also checks the usage-terms text files in its folder and below.
    test::CTempFolder folder;
    std::vector<uint8_t> bytes = SPMXFixture().Build();
    folder.WriteFile("model.pmx", std::string(bytes.begin(), bytes.end()));
    CPMXData data;
    EXPECT_TRUE(data.Load(folder.Internal("model.pmx")));
    EXPECT_FALSE(data.IsAdultUseForbidden());

    // A readme in a subfolder that bans only adult use lets the model load but marks it
    // adult-forbidden.
    folder.WriteFile("terms/readme.TXT", Sjis("R-18\n禁止です\n"));
    EXPECT_TRUE(data.Load(folder.Internal("model.pmx")));
    EXPECT_TRUE(data.IsAdultUseForbidden());

    // A readme banning general use fails Load and sets kForbiddenError, whose text is spelled out
    // in UTF-8 below.
    folder.WriteFile("readme.txt", Sjis("このモデルはMMD\nのみ使用可能です\n"));
    EXPECT_FALSE(data.Load(folder.Internal("model.pmx")));
    EXPECT_EQ(data.GetError(), CPMXData::kForbiddenError);
    EXPECT_EQ(data.GetError(), Sjis("このファイルの読み込みは禁止されています"));
}

TEST(PMXDataTest, LoadFailsOnMissingOrEmptyFiles)
{
    test::CTempFolder folder;
    folder.WriteFile("empty.pmx", "");
    CPMXData data;
    // An empty file and a missing file both fail, and neither sets error text.
    EXPECT_FALSE(data.Load(folder.Internal("empty.pmx")));
    EXPECT_FALSE(data.Load(folder.Internal("missing.pmx")));
    EXPECT_EQ(data.GetError(), "");
}

}  // namespace
