/*
 * Tests the scene file format through CSceneFileWriter and CSceneFileReader. A written record must
 * read back equal, and older versions built here byte by byte must read with defaults for what
 * they lack. Damaged, truncated or unknown images must be refused with an error text, leaving the
 * destination record unchanged. Images are built with fileimage::CFileImageMaker, where strings
 * end in a zero byte and numbers are little-endian, as the byte offsets below count. Other tests
 * carry render settings to and from CRenderParam and move images to and from disk with Save and
 * Load.
 */
#include "SceneFileSample.h"
#include "TempFolder.h"
#include "foundation/FileImageMaker.h"
#include "foundation/FileSystem.h"
#include "graph/RenderParam.h"
#include "scenefile/SceneFile.h"
#include "scenefile/SceneFileReader.h"
#include "scenefile/SceneFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Uses the writer, which writes version 14; a failure is reported, but the bytes are still
// returned.
std::vector<uint8_t> MakeImage(const SSceneFile& scene)
{
    fileimage::CFileImageMaker maker;
    CSceneFileWriter writer;
    EXPECT_TRUE(writer.MakeImage(scene, maker)) << writer.GetErrorText();
    return maker.GetBytes();
}

void WriteVector(fileimage::CFileImageMaker& maker, const SSceneVector& v)
{
    maker.WriteFloat(v.x);
    maker.WriteFloat(v.y);
    maker.WriteFloat(v.z);
}

void WriteQuaternion(fileimage::CFileImageMaker& maker, const SSceneQuaternion& q)
{
    maker.WriteFloat(q.x);
    maker.WriteFloat(q.y);
    maker.WriteFloat(q.z);
    maker.WriteFloat(q.w);
}

// An image of an older version, item by item as that version lays it out. Camera angles
// (before 6) are written as 30 and 10 degrees, character Euler angles (before 3) as 0, 90, 0.
std::vector<uint8_t> MakeVersionImage(uint32_t version, const SSceneFile& scene)
{
    // Items go in file order, and each appears only from the version that added it; for example,
    // version 7 adds the head offset after the camera orientation.
    fileimage::CFileImageMaker m;
    m.WriteString("SCN");
    m.WriteUInt32(version);
    WriteVector(m, scene.cameraPosition);
    // Before 6 the camera has two angles instead of a quaternion; the tests never compare the
    // orientation read from these, so any angles do.
    if (version < 6) {
        m.WriteFloat(30.0f);
        m.WriteFloat(10.0f);
    } else {
        WriteQuaternion(m, scene.cameraOrientation);
    }
    if (version >= 7) WriteVector(m, scene.headOffset);
    // From version 2, a byte for the scene-wide look-at-me switch.
    if (version >= 2) m.WriteByte(scene.isLegacyLookAtMe ? 1 : 0);
    m.WriteFloat(scene.lightAngles[0]);
    m.WriteFloat(scene.lightAngles[1]);
    const SSceneRenderSettings& r = scene.render;
    if (version >= 2) {
        for (float c : r.lightColour) m.WriteFloat(c);
        m.WriteFloat(r.lightIntensity);
    }
    // From 9 the shadow mode sits between the light intensity and the shadow colour, the place the
    // refusal offsets below count on.
    if (version >= 9) m.WriteUInt32(scene.shadowMode);
    if (version >= 2) {
        for (float c : r.shadowColour) m.WriteFloat(c);
        m.WriteFloat(r.shadowRate);
        for (float v : {r.betaR, r.betaM, r.g, r.distance}) m.WriteFloat(v);
        for (float c : r.scatteringLightColour) m.WriteFloat(c);
        for (float c : r.sunColour) m.WriteFloat(c);
        for (float v : {r.shoulderStrength, r.linearStrength, r.linearAngle, r.toeStrength,
                        r.toeNumerator, r.toeDenominator, r.exposureBias, r.whitePoint}) {
            m.WriteFloat(v);
        }
        m.WriteByte(r.isOutlineOn ? 1 : 0);
        m.WriteUInt32(r.renderMode);
    }
    if (version >= 10) m.WriteString(scene.selectedBone);
    // The character count as a 32-bit unsigned number, then each character in turn.
    m.WriteUInt32(static_cast<uint32_t>(scene.characters.size()));
    for (const SSceneCharacter& c : scene.characters) {
        m.WriteString(c.modelPath);
        m.WriteString(c.motionPath);
        if (version >= 5) m.WriteString(c.voicePath);
        WriteVector(m, c.position);
        if (version < 3) {
            // Before 3 the orientation is three Euler angles; 0, 90, 0 reads back as a 90-degree
            // turn about the vertical axis, the quaternion (0, sqrt 0.5, 0, sqrt 0.5).
            for (float angle : {0.0f, 90.0f, 0.0f}) m.WriteFloat(angle);
        } else {
            WriteQuaternion(m, c.orientation);
        }
        if (version >= 9) {
            m.WriteFloat(c.sizeFactors[0]);
            m.WriteFloat(c.sizeFactors[1]);
        }
        // Version 0 has no morph weights at all.
        if (version >= 1) {
            m.WriteUInt32(static_cast<uint32_t>(c.morphWeights.size()));
            for (const SSceneMorphWeight& morph : c.morphWeights) {
                m.WriteString(morph.name);
                m.WriteFloat(morph.weight);
            }
        }
        if (version >= 2) m.WriteUInt32(c.adjustBoneMode);
        // Interaction flags come in three steps: look-at-me from 4, close-eyes and skirt from 11,
        // and look-at-controller from 12, though that one is placed before close-eyes.
        if (version >= 4) m.WriteByte(c.interaction.isLookAtMe ? 1 : 0);
        if (version >= 12) m.WriteByte(c.interaction.isLookAtController ? 1 : 0);
        if (version >= 11) {
            m.WriteByte(c.interaction.isCloseEyes ? 1 : 0);
            m.WriteByte(c.interaction.isSkirt ? 1 : 0);
        }
        if (version >= 8) m.WriteInt32(c.motionLink);
        if (version >= 10) {
            m.WriteUInt32(static_cast<uint32_t>(c.posedBones.size()));
            for (const SScenePosedBone& bone : c.posedBones) {
                m.WriteString(bone.name);
                WriteQuaternion(m, bone.rotation);
                WriteVector(m, bone.translation);
            }
        }
    }
    m.WriteString(scene.fieldPath);
    if (version >= 13) {
        WriteVector(m, scene.fieldPosition);
        WriteQuaternion(m, scene.fieldOrientation);
    }
    m.WriteString(scene.musicPath);
    // Gravity, from 14, is the last item, so a version 14 image must equal the writer's output.
    if (version >= 14) m.WriteFloat(scene.gravity);
    return m.GetBytes();
}

// A tolerance of 1e-5 absorbs rounding where angles are turned into quaternions.
void ExpectQuaternionNear(const SSceneQuaternion& actual, const SSceneQuaternion& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

TEST(SceneFileTest, WrittenSceneReadsBackWithEveryItem)
{
    SSceneFile written = test::MakeSampleScene();
    std::vector<uint8_t> image = MakeImage(written);

    SSceneFile read;
    CSceneFileReader reader;
    ASSERT_TRUE(reader.Read(image.data(), image.size(), read)) << reader.GetErrorText();
    // The writer writes version 14.
    EXPECT_EQ(reader.GetVersion(), 14u);
    // Whole-record equality, so any item lost on the way fails here.
    EXPECT_EQ(read, written);
}

TEST(SceneFileTest, ImageBeginsWithMagicAndVersion14AndWritesNoSceneWideLookAtMe)
{
    SSceneFile scene;
    scene.isLegacyLookAtMe = true;
    std::vector<uint8_t> image = MakeImage(scene);
    // 8 header bytes, 40 bytes for camera position, orientation and head offset (ten floats), then
    // the look-at-me byte.
    ASSERT_GE(image.size(), 8u + 40u + 1u);
    // 'S', 'C', 'N' and a zero byte, then 14 in four little-endian bytes.
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 8),
              (std::vector<uint8_t>{0x53, 0x43, 0x4E, 0x00, 14, 0, 0, 0}));
    // Zero even though the record has the switch on: the version 14 writer does not write the
    // scene-wide switch.
    EXPECT_EQ(image[8 + 40], 0);  // after position, orientation and head offset
}

TEST(SceneFileTest, EmptySceneHasNoCharactersAndThreeEmptyStrings)
{
    SSceneFile scene;
    scene.cameraPosition = {1, 2, 3};
    std::vector<uint8_t> image = MakeImage(scene);
    // ... selected bone "", count 0, field "", 28 bytes of placement, music "", gravity.
    const size_t tail = 1 + 4 + 1 + 28 + 1 + 4;
    ASSERT_GT(image.size(), tail);
    const uint8_t* end = image.data() + image.size() - tail;
    EXPECT_EQ(end[0], 0);
    EXPECT_EQ(end[1] | end[2] | end[3] | end[4], 0);
    EXPECT_EQ(end[5], 0);
    EXPECT_EQ(end[34], 0);

    SSceneFile read;
    CSceneFileReader reader;
    ASSERT_TRUE(reader.Read(image.data(), image.size(), read));
    EXPECT_TRUE(read.characters.empty());
    EXPECT_EQ(read.fieldPath, "");
    EXPECT_EQ(read.musicPath, "");
    EXPECT_EQ(read.cameraPosition, (SSceneVector{1, 2, 3}));
}

TEST(SceneFileTest, PosedBonesAreWrittenInAscendingByteOrder)
{
    SSceneFile scene;
    SSceneCharacter character;
    // Given out of order; sorting by raw unsigned bytes puts uppercase A before lowercase b, and a
    // byte above 0x7F after both.
    character.posedBones = {{"\x8f\xe3", {}, {}}, {"b", {}, {}}, {"A", {}, {}}};  // 上, b, A
    scene.characters = {character};
    std::vector<uint8_t> image = MakeImage(scene);

    SSceneFile read;
    CSceneFileReader reader;
    ASSERT_TRUE(reader.Read(image.data(), image.size(), read));
    const auto& bones = read.characters[0].posedBones;
    ASSERT_EQ(bones.size(), 3u);
    EXPECT_EQ(bones[0].name, "A");
    EXPECT_EQ(bones[1].name, "b");
    EXPECT_EQ(bones[2].name, "\x8f\xe3");
}

TEST(SceneFileTest, NameWithZeroByteIsNotWritten)
{
    SSceneFile scene;
    // Seven bytes with a zero inside, which a zero-terminated string cannot hold.
    scene.musicPath = std::string("a\0b.mp3", 7);
    fileimage::CFileImageMaker maker;
    CSceneFileWriter writer;
    // MakeImage refuses the record as a whole.
    EXPECT_FALSE(writer.MakeImage(scene, maker));
    EXPECT_NE(writer.GetErrorText().find("zero byte"), std::string::npos);
}

// Version 5: two camera angles, no head offset, no shadow mode, no size factors, no motion
// link, no posed bones, no field placement, no gravity.
TEST(SceneFileTest, Version5FileReadsWithDefaults)
{
    fileimage::CFileImageMaker m;
    m.WriteString("SCN");
    m.WriteUInt32(5);
    for (float v : {0.0f, 1.5f, -4.0f}) m.WriteFloat(v);  // camera position
    // The first angle, 90, is the one that ends up as the vertical turn checked below.
    m.WriteFloat(90.0f);                                  // camera angles
    m.WriteFloat(0.0f);
    m.WriteByte(1);  // scene-wide look at me
    m.WriteFloat(20.0f);
    m.WriteFloat(40.0f);                                       // light angles
    for (float v : {0.9f, 0.8f, 0.7f, 1.2f}) m.WriteFloat(v);  // light colour, intensity
    // Twenty-two floats, all 0.5: shadow colour 3, shadow rate 1, the four scattering values,
    // scattering light colour 3, sun colour 3 and the eight tone values.
    for (int i = 0; i < 3 + 1 + 4 + 3 + 3 + 8; ++i) m.WriteFloat(0.5f);
    m.WriteByte(0);    // outline
    m.WriteUInt32(1);  // MMD-style
    m.WriteUInt32(1);  // one character
    m.WriteString("UserFile\\Model\\a.pmx");
    m.WriteString("UserFile\\Motion\\a.vmd");
    m.WriteString("UserFile\\Voice\\a.wav");
    for (float v : {1.0f, 0.0f, 0.0f}) m.WriteFloat(v);        // position
    for (float v : {0.0f, 0.0f, 0.0f, 1.0f}) m.WriteFloat(v);  // orientation
    // One morph weight follows.
    m.WriteUInt32(1);
    m.WriteString("\x82\xa0");  // あ
    m.WriteFloat(0.25f);
    m.WriteUInt32(0);  // adjust-bone mode
    m.WriteByte(1);    // look at me
    m.WriteString("UserFile\\Field\\f.mqo");
    // An empty music path, the last item of a version 5 file.
    m.WriteString("");
    std::vector<uint8_t> image = m.GetBytes();

    SSceneFile read;
    CSceneFileReader reader;
    ASSERT_TRUE(reader.Read(image.data(), image.size(), read)) << reader.GetErrorText();
    // A file without a shadow mode reads as All.
    EXPECT_EQ(read.shadowMode, SSceneFile::kShadowAll);
    EXPECT_FALSE(read.hasHeadOffset);
    EXPECT_TRUE(read.isLegacyLookAtMe);
    EXPECT_EQ(read.render.renderMode, 1u);
    EXPECT_FLOAT_EQ(read.render.lightIntensity, 1.2f);
    EXPECT_FLOAT_EQ(read.render.whitePoint, 0.5f);
    // Turned about the vertical axis by -90 degrees.
    ExpectQuaternionNear(read.cameraOrientation, {0, -std::sqrt(0.5f), 0, std::sqrt(0.5f)});
    ASSERT_EQ(read.characters.size(), 1u);
    const SSceneCharacter& c = read.characters[0];
    EXPECT_EQ(c.voicePath, "UserFile\\Voice\\a.wav");
    EXPECT_EQ(c.sizeFactors[0], 1.0f);
    EXPECT_EQ(c.sizeFactors[1], 1.0f);
    // Without a stored link the motion link reads as -1, no link.
    EXPECT_EQ(c.motionLink, -1);
    EXPECT_TRUE(c.interaction.isLookAtMe);
    EXPECT_FALSE(c.interaction.isCloseEyes);
    EXPECT_TRUE(c.posedBones.empty());
    EXPECT_EQ(c.morphWeights, (std::vector<SSceneMorphWeight>{{"\x82\xa0", 0.25f}}));
    EXPECT_EQ(read.fieldPath, "UserFile\\Field\\f.mqo");
    EXPECT_FALSE(read.hasFieldPlacement);
    EXPECT_FLOAT_EQ(read.gravity, 9.8f);
}

// Every version from 0 to 14: what the version holds comes back, what it lacks has its default.
TEST(SceneFileTest, EveryVersionReadsItsItemsAndDefaultsTheRest)
{
    const SSceneFile full = test::MakeSampleScene();
    // The default record and character give the expected value of each item that a version lacks.
    const SSceneFile defaults;
    const SSceneCharacter defaultCharacter;
    // Each image comes from MakeVersionImage, so this loop checks the reader against that layout
    // for every version.
    for (uint32_t version = 0; version <= 14; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        std::vector<uint8_t> image = MakeVersionImage(version, full);
        SSceneFile read;
        CSceneFileReader reader;
        ASSERT_TRUE(reader.Read(image.data(), image.size(), read)) << reader.GetErrorText();
        EXPECT_EQ(reader.GetVersion(), version);

        EXPECT_EQ(read.cameraPosition, full.cameraPosition);
        if (version >= 6) {
            EXPECT_EQ(read.cameraOrientation, full.cameraOrientation);
        }
        EXPECT_EQ(read.hasHeadOffset, version >= 7);
        EXPECT_EQ(read.headOffset, version >= 7 ? full.headOffset : defaults.headOffset);
        EXPECT_EQ(read.lightAngles[1], full.lightAngles[1]);
        // Render settings arrive as a group from version 2; before that they all keep their
        // defaults.
        EXPECT_EQ(read.render, version >= 2 ? full.render : defaults.render);
        EXPECT_EQ(read.shadowMode, version >= 9 ? full.shadowMode : SSceneFile::kShadowAll);
        EXPECT_EQ(read.selectedBone, version >= 10 ? full.selectedBone : "");
        EXPECT_EQ(read.fieldPath, full.fieldPath);
        EXPECT_EQ(read.hasFieldPlacement, version >= 13);
        EXPECT_EQ(read.fieldPosition, version >= 13 ? full.fieldPosition : SSceneVector{});
        EXPECT_EQ(read.musicPath, full.musicPath);
        EXPECT_FLOAT_EQ(read.gravity, version >= 14 ? full.gravity : 9.8f);

        ASSERT_EQ(read.characters.size(), full.characters.size());
        for (size_t i = 0; i < full.characters.size(); ++i) {
            const SSceneCharacter& r = read.characters[i];
            const SSceneCharacter& f = full.characters[i];
            const SSceneCharacter& d = defaultCharacter;
            EXPECT_EQ(r.modelPath, f.modelPath);
            EXPECT_EQ(r.motionPath, f.motionPath);
            EXPECT_EQ(r.voicePath, version >= 5 ? f.voicePath : "");
            EXPECT_EQ(r.position, f.position);
            if (version >= 3) {
                EXPECT_EQ(r.orientation, f.orientation);
            } else {
                ExpectQuaternionNear(r.orientation, {0, std::sqrt(0.5f), 0, std::sqrt(0.5f)});
            }
            EXPECT_EQ(r.sizeFactors[0], version >= 9 ? f.sizeFactors[0] : 1.0f);
            EXPECT_EQ(r.sizeFactors[1], version >= 9 ? f.sizeFactors[1] : 1.0f);
            EXPECT_EQ(r.morphWeights, version >= 1 ? f.morphWeights : d.morphWeights);
            // A missing adjust-bone mode reads as 1.
            EXPECT_EQ(r.adjustBoneMode, version >= 2 ? f.adjustBoneMode : 1u);
            EXPECT_EQ(r.interaction.isLookAtMe, version >= 4 && f.interaction.isLookAtMe);
            EXPECT_EQ(r.interaction.isLookAtController,
                      version >= 12 && f.interaction.isLookAtController);
            EXPECT_EQ(r.interaction.isCloseEyes, version >= 11 && f.interaction.isCloseEyes);
            EXPECT_EQ(r.interaction.isSkirt, version >= 11 && f.interaction.isSkirt);
            EXPECT_EQ(r.motionLink, version >= 8 ? f.motionLink : -1);
            EXPECT_EQ(r.posedBones, version >= 10 ? f.posedBones : d.posedBones);
        }
        // Nothing is left over: the reader took every byte of the version's layout.
        if (version == 14) {
            // For 14 the hand-built layout must match the writer byte for byte.
            EXPECT_EQ(image, MakeImage(full));
        }
    }
}

TEST(SceneFileTest, BadHeadersAndDamagedValuesAreRefusedWithoutTouchingTheRecord)
{
    // Changes only the low byte of the version, which is enough for 15 and 255.
    auto withVersion = [](uint32_t version) {
        std::vector<uint8_t> image = MakeImage(test::MakeSampleScene());
        image[4] = static_cast<uint8_t>(version);
        return image;
    };
    // Changes one byte in an empty record's image.
    auto replaced = [](size_t offset, uint8_t value) {
        std::vector<uint8_t> image = MakeImage(SSceneFile{});
        image[offset] = value;
        return image;
    };
    // 8 header, 40 camera and head offset, 1 look-at-me, 8 light angles and 16 light colour and
    // intensity give 73.
    const size_t shadowModeOffset = 8 + 40 + 1 + 8 + 16;
    // After the 4-byte shadow mode come 88 bytes of 22 floats and the outline byte: 73 + 4 + 88 +
    // 1 = 166.
    const size_t renderModeOffset = shadowModeOffset + 4 + 88 + 1;
    struct SCase {
        const char* name;
        std::vector<uint8_t> image;
        const char* error;
    };
    // The magic must be exactly "SCN" with its zero byte; too short, a wrong letter or an extra
    // letter before the zero all fail the same way.
    const SCase cases[] = {
        {"empty", {}, "does not begin with \"SCN\""},
        {"wrong magic", {'S', 'C', 'X', 0, 14, 0, 0, 0}, "does not begin with \"SCN\""},
        {"magic without zero", {'S', 'C', 'N'}, "does not begin with \"SCN\""},
        {"longer magic", {'S', 'C', 'N', 'X', 0, 14, 0, 0, 0}, "does not begin with \"SCN\""},
        {"version 15", withVersion(15), "version 15"},
        {"version 255", withVersion(255), "version 255"},
        {"shadow mode 3", replaced(shadowModeOffset, 3), "shadow mode 3"},
        {"render mode 2", replaced(renderModeOffset, 2), "render mode 2"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SSceneFile scene = test::MakeSampleScene();
        CSceneFileReader reader;
        EXPECT_FALSE(reader.Read(c.image.data(), c.image.size(), scene));
        EXPECT_NE(reader.GetErrorText().find(c.error), std::string::npos) << reader.GetErrorText();
        // The destination started as the sample and must still equal it after each refusal.
        EXPECT_EQ(scene, test::MakeSampleScene());
    }
}

TEST(SceneFileTest, CountsLargerThanTheFileAreRefusedBeforeAllocating)
{
    SSceneFile scene;
    scene.characters.resize(1);
    std::vector<uint8_t> image = MakeImage(scene);
    // Render mode at 166, 4 bytes, then the empty bone name byte at 170, putting the count at 171.
    const size_t characterCountOffset = 8 + 40 + 1 + 8 + 16 + 4 + 88 + 1 + 4 + 1;
    // After the 4-byte count come three empty paths (1 byte each), 28 bytes of position and
    // orientation and 8 bytes of size factors: 171 + 43 = 214.
    const size_t morphCountOffset = characterCountOffset + 4 + 3 + 28 + 8;
    // After the morph count come the 4-byte adjust mode, four interaction bytes and the 4-byte
    // motion link: 214 + 16 = 230.
    const size_t posedCountOffset = morphCountOffset + 4 + 4 + 4 + 4;
    for (size_t offset : {characterCountOffset, morphCountOffset, posedCountOffset}) {
        SCOPED_TRACE(offset);
        std::vector<uint8_t> damaged = image;
        // A count of 0xFFFFFFFF needs far more bytes than the image has left, so the reader must
        // refuse it before sizing anything from it.
        for (size_t i = 0; i < 4; ++i) damaged[offset + i] = 0xFF;
        SSceneFile read;
        CSceneFileReader reader;
        EXPECT_FALSE(reader.Read(damaged.data(), damaged.size(), read));
        EXPECT_NE(reader.GetErrorText().find("damaged"), std::string::npos)
            << reader.GetErrorText();
    }
}

TEST(SceneFileTest, EveryTruncationIsRefusedAndLeavesTheRecord)
{
    const SSceneFile sample = test::MakeSampleScene();
    for (uint32_t version : {0u, 2u, 5u, 10u, 14u}) {
        std::vector<uint8_t> image = MakeVersionImage(version, sample);
        // Every shorter prefix, from 0 bytes up to one byte short of the full image.
        for (size_t size = 0; size < image.size(); ++size) {
            // A copy of exactly `size` bytes, so a read past it is seen by the sanitizer.
            std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<long>(size));
            SSceneFile scene;
            // A marker showing that a read which fails partway leaves the record unchanged.
            scene.musicPath = "kept";
            CSceneFileReader reader;
            ASSERT_FALSE(reader.Read(cut.data(), cut.size(), scene))
                << "version " << version << ", " << size << " bytes";
            ASSERT_FALSE(reader.GetErrorText().empty());
            ASSERT_EQ(scene.musicPath, "kept");
        }
    }
}

TEST(SceneFileTest, TruncationErrorNamesTheItem)
{
    std::vector<uint8_t> image = MakeImage(test::MakeSampleScene());
    // Cuts the 4-byte gravity to 2 bytes; the message gives where gravity starts, size minus 2,
    // and the size of the cut image.
    image.resize(image.size() - 2);
    SSceneFile scene;
    CSceneFileReader reader;
    ASSERT_FALSE(reader.Read(image.data(), image.size(), scene));
    EXPECT_EQ(reader.GetErrorText(), "The scene file ends inside the gravity (at byte " +
                                         std::to_string(image.size() - 2) + " of " +
                                         std::to_string(image.size()) + ")");
}

TEST(SceneFileTest, RenderSettingsTravelThroughTheRenderParameters)
{
    const SSceneRenderSettings sample = test::MakeSampleScene().render;
    CRenderParam param;
    // Set to 0 first, so the check after WriteTo shows the value is left alone.
    param.shadowOn = 0;
    sample.WriteTo(param);
    EXPECT_EQ(param.physicallyBased, 0);  // render mode 1 is MMD-style
    EXPECT_EQ(param.outlineOn, 1);
    // The fourth light colour part is set to 1, though the record holds only three parts.
    EXPECT_FLOAT_EQ(param.lightColour[3], 1.0f);
    EXPECT_EQ(param.shadowOn, 0);  // not a scene file item
    SSceneRenderSettings back;
    back.ReadFrom(param);
    // Reading back gives the same settings, so WriteTo and ReadFrom cover the same items.
    EXPECT_EQ(back, sample);

    // A new scene's defaults are the ones a version 0 or 1 file gets; the scene starts its light
    // at 1.9.
    SSceneRenderSettings fromNew;
    // The settings of a new scene must equal the record's defaults.
    fromNew.ReadFrom(CRenderParam::SceneStart());
    SSceneRenderSettings defaults;
    EXPECT_EQ(fromNew, defaults);
    EXPECT_FLOAT_EQ(defaults.lightIntensity, 1.9f);
    EXPECT_FLOAT_EQ(defaults.shadowRate, 0.55f);
    EXPECT_EQ(defaults.renderMode, 0u);
}

TEST(SceneFileTest, SaveWritesTheFileAndLoadReadsIt)
{
    test::CTempFolder folder;
    const std::string path = folder.Internal("scene.scn");
    SSceneFile scene = test::MakeSampleScene();
    CSceneFileWriter writer;
    ASSERT_TRUE(writer.Save(path, scene)) << writer.GetErrorText();
    scene.gravity = 1.0f;
    // A second save to the same path replaces the file, so reading must give gravity 1.
    ASSERT_TRUE(writer.Save(path, scene));  // replaces the first

    SSceneFile read;
    CSceneFileReader reader;
    ASSERT_TRUE(reader.Load(path, read)) << reader.GetErrorText();
    EXPECT_EQ(read, scene);

    EXPECT_FALSE(reader.Load(folder.Internal("missing.scn"), read));
    EXPECT_NE(reader.GetErrorText().find("could not be read"), std::string::npos);
    folder.WriteFile("empty.scn", "");
    EXPECT_FALSE(reader.Load(folder.Internal("empty.scn"), read));
    EXPECT_NE(reader.GetErrorText().find("is empty"), std::string::npos);
    // The failed loads left the record as the last good load set it.
    EXPECT_EQ(read, scene);
}

TEST(SceneFileTest, UnwritableSaveFailsAndLeavesNoFile)
{
    test::CTempFolder folder;
    // The folder in this path does not exist, so the file cannot be opened.
    const std::string path = folder.Internal("no such folder\\scene.scn");
    CSceneFileWriter writer;
    EXPECT_FALSE(writer.Save(path, test::MakeSampleScene()));
    EXPECT_NE(writer.GetErrorText().find("could not be written"), std::string::npos);
    // Save must not create the missing folder.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(folder.GetOsPath()) / "no such folder"));
}

}  // namespace
