// Building a polygon model from PMX files: real models with their textures, the material file,
// the per-material setting keys, companion maps, and the refusals of damaged or oversized files.
#include "model/PolyObject.h"

#include "model/MaterialFile.h"

#include "LoopbackFixture.h"
#include "PolyObjectFixture.h"
#include "TestData.h"

#include "foundation/FileImageMaker.h"
#include "foundation/FileSystem.h"
#include "foundation/TextConvert.h"
#include "foundation/WorkerPool.h"
#include "mmd/PMXData.h"
#include "sound/SoundBuffer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using test::CPolyObjectTest;
using test::SSmallModel;

TEST_F(CPolyObjectTest, GeneLoadsWithItsTexturesMaterialsMeshesBonesAndMorphs)
{
    // The PMX file is parsed on its own as well, so every count and value of the loaded model can
    // be checked against the raw records rather than against the loader's own output.
    const std::string path = test::TestDataInternalPath("gene/Gene_light.pmx");
    mmd::CPMXData data;
    ASSERT_TRUE(data.Load(path));
    CPolyObject gene;
    ASSERT_TRUE(LoadCharacter(gene, path)) << gene.GetErrorText();
    EXPECT_TRUE(gene.IsLoaded());
    EXPECT_TRUE(gene.HasBones());
    EXPECT_EQ(gene.GetPath(), path);

    // Every named texture was found (case-insensitively) and decoded.
    ASSERT_EQ(gene.GetTextures().size(), data.GetTexturePaths().size());
    for (size_t i = 0; i < data.GetTexturePaths().size(); ++i) {
        // A material may name no texture; such empty slots are not checked, so only named textures
        // must have a decoded main image.
        if (data.GetTexturePaths()[i].empty()) continue;
        ASSERT_NE(gene.GetTextures()[i], nullptr);
        EXPECT_NE(gene.GetTextures()[i]->GetMain(), nullptr) << data.GetTexturePaths()[i];
    }
    // One material and one mesh per PMX material; each mesh's box is the box of its scaled
    // positions, and the meshes split the face list in order.
    ASSERT_EQ(gene.GetMaterials().size(), data.GetMaterials().size());
    ASSERT_EQ(gene.GetMeshes().size(), data.GetMaterials().size());
    // Running start of the next mesh in the shared face list: each mesh must begin exactly where
    // the previous one ended, so a gap or an overlap fails here.
    size_t next = 0;
    for (size_t m = 0; m < data.GetMaterials().size(); ++m) {
        const mmd::SPMXMaterial& record = data.GetMaterials()[m];
        const CPolyMaterial& material = *gene.GetMaterials()[m];
        const CPolyMesh& mesh = *gene.GetMeshes()[m];
        EXPECT_EQ(material.name, record.name);
        EXPECT_EQ(mesh.firstIndex, next);
        ASSERT_EQ(mesh.indices.size(), static_cast<size_t>(record.indexCount));
        // The extremes start at FLT_MAX and -FLT_MAX so the first vertex sets both; only the y
        // axis is compared, scaled by the same load scale LoadCharacter uses.
        float low = FLT_MAX, high = -FLT_MAX;
        for (int32_t index : mesh.indices) {
            low = std::min(low, data.GetVertices()[index].position[1] * kLoadScale);
            high = std::max(high, data.GetVertices()[index].position[1] * kLoadScale);
        }
        EXPECT_FLOAT_EQ(material.boundsMin[1], low);
        EXPECT_FLOAT_EQ(material.boundsMax[1], high);
        // The edge only counts when draw flag bit 0x10 is set; then its width is load scale × edge
        // size × 0.015, so an edge size of 2 at scale 1 gives 0.03, and a cleared bit gives 0
        // whatever the size.
        const float edge = (record.drawFlags & 0x10) ? kLoadScale * record.edgeSize * 0.015f : 0;
        EXPECT_FLOAT_EQ(material.edgeWidth, edge);
        // A load through LoadCharacter makes every material a shadow caster; the accessory load
        // below gives 0 instead.
        EXPECT_EQ(material.isShadowCaster, 1);
        EXPECT_EQ(material.normalRate, 0.0f);  // no material file beside the model
        next += mesh.indices.size();
    }
    // 80 bytes per vertex with bones; the skeleton and the morphs of the file.
    EXPECT_EQ(gene.GetVertexBuffer().GetStrideBytes(), 80u);
    EXPECT_EQ(gene.GetVertexBuffer().GetVertexCount(), data.GetVertices().size());
    EXPECT_EQ(gene.GetVertexBuffer().GetCodes(), (std::vector<int32_t>{1, 2, 6, 7, 4, 9, 10, 11}));
    EXPECT_EQ(gene.GetSkeleton().GetBoneCount(), data.GetBones().size());
    EXPECT_EQ(gene.GetMorphList().GetCount(), data.GetMorphs().size());
    EXPECT_EQ(gene.GetMorphWeights().GetWeightList().size(), data.GetMorphs().size());
    // In the bind pose every palette entry is the identity.
    const std::vector<float>& palette = gene.GetSkinningPalette();
    // The palette always holds kMaxBones slots of 12 floats (3 rows of 4), not just the model's
    // bones; entry b*12 + r*4 + c is row r, column c of bone b, and the unused slots are checked
    // too.
    for (size_t b = 0; b < CPolySkeleton::kMaxBones; ++b) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                ASSERT_NEAR(palette[b * 12 + r * 4 + c], r == c ? 1.0f : 0.0f, 1e-5f) << b;
            }
        }
    }
}

TEST_F(CPolyObjectTest, GlassesLoadWithSphereTexturesAndWithoutSkeletonForAnAccessory)
{
    const std::string path = test::TestDataInternalPath("mmdagent-ex-example/glasses/glasses.pmx");
    CPolyObject glasses;
    ASSERT_TRUE(LoadCharacter(glasses, path)) << glasses.GetErrorText();
    bool hasSphere = false;
    for (const auto& material : glasses.GetMaterials()) {
        const int32_t sphere = material->sphereTextureIndex;
        // A material uses no sphere map when its mode is 0 or its index is negative; such
        // materials are skipped rather than treated as failures.
        if (material->sphereMode == 0 || sphere < 0) continue;
        ASSERT_LT(static_cast<size_t>(sphere), glasses.GetTextures().size());
        // At least one material's sphere texture must have decoded; an index that is in range but
        // points at an undecoded texture does not count.
        hasSphere = hasSphere || glasses.GetTextures()[sphere]->GetMain() != nullptr;
    }
    EXPECT_TRUE(hasSphere);
    EXPECT_GT(glasses.GetSkeleton().GetBoneCount(), 0u);

    // As a field or accessory: no bones, 44-byte vertices, no bone morphs.
    CPolyObject accessory;
    // The same file loaded with the first and fifth arguments false, where the character loads
    // below pass true, yields a model without bones even though the file has a skeleton.
    ASSERT_TRUE(accessory.LoadPMX(path, false, false, kLoadScale, false, {}, nullptr, Graph()));
    EXPECT_FALSE(accessory.HasBones());
    EXPECT_EQ(accessory.GetSkeleton().GetBoneCount(), 0u);
    EXPECT_EQ(accessory.GetVertexBuffer().GetStrideBytes(), 44u);
    EXPECT_EQ(accessory.GetMaterials()[0]->isShadowCaster, 0);
}

TEST_F(CPolyObjectTest, LoadScaleShrinksPositionsBonesAndEdgesWhileScaleKeyOnlyChangesDrawing)
{
    // WriteSmallModel writes the fixture's crafted model into the test folder and returns its
    // path; each test gets its own copy.
    const std::string path = WriteSmallModel();
    CPolyObject unit, tenth;
    ASSERT_TRUE(unit.LoadPMX(path, true, false, 1.0f, true, {}, nullptr, Graph()));
    // The "Scale" key is given only to the second load, so any difference in bounds comes from the
    // load scale alone.
    ASSERT_TRUE(
        tenth.LoadPMX(path, true, false, 0.1f, true, {{"Scale", {"2.0"}}}, nullptr, Graph()));
    const CPolyMaterial& a = *unit.GetMaterials()[0];
    const CPolyMaterial& b = *tenth.GetMaterials()[0];
    // At load scale 1 the model reaches x = 20, so at 0.1 the bounds reach 2; the Scale key of 2.0
    // does not enter the bounds at all.
    EXPECT_FLOAT_EQ(a.boundsMax[0], 20.0f);
    EXPECT_FLOAT_EQ(b.boundsMax[0], 2.0f);
    EXPECT_FLOAT_EQ(b.edgeWidth, a.edgeWidth * 0.1f);
    // Bone tail offsets are scaled by the load scale just like positions and edge widths.
    EXPECT_FLOAT_EQ(tenth.GetSkeleton().GetBone(0).tailOffset.y,
                    unit.GetSkeleton().GetBone(0).tailOffset.y * 0.1f);
    EXPECT_FLOAT_EQ(tenth.GetLoadScale(), 0.1f);
    EXPECT_FLOAT_EQ(tenth.GetDrawingScale(), 2.0f);
    // The drawing scale shows up only in the world matrix, here as its first diagonal element.
    EXPECT_FLOAT_EQ(tenth.GetWorldMatrix().m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(unit.GetDrawingScale(), 1.0f);
}

TEST_F(CPolyObjectTest, PerMaterialSettingKeys)
{
    const std::string path = WriteSmallModel();
    // Each case lists the setting entries handed to the load and whether the load should still
    // succeed.
    struct SCase {
        const char* what;
        std::vector<SettingEntry> keys;
        bool loads;
    };
    const SCase cases[] = {
        {"hide body", {{"ShowMaterial", {"body", "0"}}}, true},
        {"three values", {{"ShowMaterial", {"body", "0", "1"}}}, false},
        {"not a number", {{"ShadowCaster", {"body", "x"}}}, false},
        {"water short", {{"Water", {"body", "0.1", "0.2", "0.3"}}}, false},
        {"display zero", {{"DisplayScreen", {"body", "0", "9"}}}, false},
        {"adjust two", {{"AdjustBoneMode", {"1", "2"}}}, false},
        {"scale two", {{"Scale", {"1", "2"}}}, false},
        {"scale word", {{"Scale", {"big"}}}, true},
        {"unknown key", {{"SomethingElse", {"1", "2", "3"}}}, true},
    };
    // A fresh object per case, so one refusal cannot leak state into the next case.
    for (const SCase& c : cases) {
        CPolyObject model;
        EXPECT_EQ(LoadCharacter(model, path, c.keys), c.loads) << c.what;
        EXPECT_EQ(model.IsLoaded(), c.loads) << c.what;
        // Success and an empty error text must go together: a refused key always leaves a reason,
        // and an accepted load always leaves none.
        EXPECT_EQ(model.GetErrorText().empty(), c.loads) << c.what << ": " << model.GetErrorText();
        // A refused key fails the whole load, leaving no materials behind at all, not just the
        // affected one.
        if (!c.loads) EXPECT_TRUE(model.GetMaterials().empty()) << c.what;
    }
    CPolyObject model;
    // Every accepted key at once on the single material named "body", to check that each lands in
    // its own field.
    ASSERT_TRUE(LoadCharacter(model, path,
                              {{"ShowMaterial", {"body", "0"}},
                               {"ShadowCaster", {"body", "0"}},
                               {"Water", {"body", "0.1", "0.2", "0.3", "0.4"}},
                               {"WaterHeight", {"0.5"}},
                               {"AdjustBoneMode", {"0"}}}));
    const CPolyMaterial& body = *model.GetMaterials()[0];
    EXPECT_EQ(body.isVisible, 0);
    EXPECT_EQ(body.isShadowCaster, 0);
    EXPECT_EQ(body.isWater, 1);
    // The fourth Water value becomes the alpha of the water colour.
    EXPECT_FLOAT_EQ(body.waterColour[3], 0.4f);
    EXPECT_EQ(model.GetAdjustBoneMode(), 0);
    // The triangle spans y 0 … 0.79: the water box reaches from 0.79 − 0.5 down to 0.
    ASSERT_TRUE(model.HasWater());
    // 0.79 and 1.58 are the small model's y and x extents (the 20 of the unit-scale load above)
    // after LoadCharacter's load scale.
    EXPECT_FLOAT_EQ(model.GetWaterMin().y, 0.0f);
    EXPECT_FLOAT_EQ(model.GetWaterMax().y, 0.79f);
    EXPECT_FLOAT_EQ(model.GetWaterMax().x, 1.58f);
    // No Mirror key was given, so this model has no mirror even though it has water.
    EXPECT_FALSE(model.HasMirror());

    CPolyObject mirror;
    // A Mirror key takes the material name followed by four values.
    ASSERT_TRUE(LoadCharacter(mirror, path, {{"Mirror", {"body", "1", "1", "1", "0.5"}}}));
    ASSERT_TRUE(mirror.HasMirror());
    // The mirror covers the body material's faces: the crafted model's single triangle gives three
    // indices.
    EXPECT_EQ(mirror.GetMirrorIndexCount(), 3u);
    EXPECT_FLOAT_EQ(mirror.GetMirrorMax().y, 0.79f);
}

TEST_F(CPolyObjectTest, MaterialFileIsReadBesideTheModelAndWritten)
{
    const std::string path = WriteSmallModel();
    CPolyObject model;
    ASSERT_TRUE(LoadCharacter(model, path));
    // No material file exists beside a freshly written model, so the rate starts at zero.
    EXPECT_EQ(model.GetMaterials()[0]->normalRate, 0.0f);
    model.GetMaterials()[0]->normalRate = 0.25f;
    // Saving writes the file beside the model; the fresh object below then reads it back on load.
    ASSERT_TRUE(model.SaveMaterialFile());
    CPolyObject reloaded;
    ASSERT_TRUE(LoadCharacter(reloaded, path));
    EXPECT_FLOAT_EQ(reloaded.GetMaterials()[0]->normalRate, 0.25f);

    // Values beyond the material count are ignored; a bad version or a short file fails.
    fileimage::CFileImageMaker longer;
    // "MAD" with its terminating NUL fills the first four bytes; the two int32 values are the
    // version (0) and the rate count (3), as the bad cases below show by changing exactly those
    // fields.
    longer.WriteBytes("MAD", 4);
    for (int32_t value : {0, 3}) longer.WriteInt32(value);
    // Three rates for a model with one material: only the first is used and the other two are
    // ignored without error.
    for (float rate : {0.5f, 0.6f, 0.7f}) longer.WriteFloat(rate);
    folder.WriteFile("model.zibo_material",
                     std::string(longer.GetBytes().begin(), longer.GetBytes().end()));
    ASSERT_TRUE(LoadCharacter(reloaded, path)) << reloaded.GetErrorText();
    EXPECT_FLOAT_EQ(reloaded.GetMaterials()[0]->normalRate, 0.5f);
    using namespace std::string_literals;
    // Each bad image breaks one rule, either the version, the count against the bytes that follow,
    // or the magic, and each must fail the whole load with a text naming the material file.
    for (const std::string& bad : {"MAD\0\1\0\0\0\0\0\0\0"s,          // version 1
                                   "MAD\0\0\0\0\0\2\0\0\0\0\0\0\0"s,  // 2 rates, 1 given
                                   "MAX\0\0\0\0\0\0\0\0\0"s}) {
        folder.WriteFile("model.zibo_material", bad);
        CPolyObject refused;
        EXPECT_FALSE(LoadCharacter(refused, path));
        EXPECT_NE(refused.GetErrorText().find("material file"), std::string::npos)
            << refused.GetErrorText();
    }
    CPolyObject unsaved;
    // A default object has never been loaded, so it has no path to save beside and saving fails.
    EXPECT_FALSE(unsaved.SaveMaterialFile());  // no file path
}

TEST_F(CPolyObjectTest, CompanionMapsAreFoundBesideTheTextureAndMustDecode)
{
    const std::string path = WriteSmallModel();
    // The model's texture is body.png; a file named with the "_normal" suffix beside it, in any
    // letter case, is picked up as its normal map.
    CopyTestData("gene/light/arm.png", "BODY_normal.png");  // found without regard to case
    CPolyObject model;
    ASSERT_TRUE(LoadCharacter(model, path)) << model.GetErrorText();
    const CPolyTexture& texture = *model.GetTextures()[0];
    EXPECT_NE(texture.GetMain(), nullptr);
    EXPECT_NE(texture.GetNormal(), nullptr);
    // Companion maps without a file stay null instead of failing the load.
    EXPECT_EQ(texture.GetHeight(), nullptr);
    EXPECT_EQ(texture.GetRoughness(), nullptr);

    // Once found, a companion map must decode; the error names it as body_Normal.png, not in the
    // letter case of the file on disk.
    folder.WriteFile("BODY_normal.png", "not an image");
    // The same object is reused, so a failed reload must also clear its loaded state.
    EXPECT_FALSE(LoadCharacter(model, path));
    EXPECT_FALSE(model.IsLoaded());
    EXPECT_NE(model.GetErrorText().find("body_Normal.png"), std::string::npos)
        << model.GetErrorText();
}

TEST_F(CPolyObjectTest, MissingTextureIsNoErrorButAnUndecodableOneFails)
{
    const std::string path = WriteSmallModel();
    // An empty file exists but cannot decode, and that fails the load.
    folder.WriteFile("body.png", "");
    CPolyObject model;
    EXPECT_FALSE(LoadCharacter(model, path));
    // With the file gone entirely the load succeeds and the slot stays, holding no main image.
    ASSERT_TRUE(std::filesystem::remove(folder.GetOsPath() + "/body.png"));
    ASSERT_TRUE(LoadCharacter(model, path)) << model.GetErrorText();
    EXPECT_EQ(model.GetTextures()[0]->GetMain(), nullptr);
}

// Every level of a texture as the device holds it.
std::vector<uint8_t> ReadTextureLevels(const graph::CTexture& texture)
{
    // All levels are concatenated into one buffer, level 0 first, so two textures compare equal
    // only if every level matches.
    std::vector<uint8_t> pixels;
    int width = texture.GetWidth(), height = texture.GetHeight();
    for (int level = 0; level < texture.GetLevelCount(); ++level) {
        // Four bytes per texel because the read below asks for GL_RGBA with unsigned bytes.
        std::vector<uint8_t> levelPixels(static_cast<size_t>(width) * height * 4);
        glGetTextureImage(texture.GetTexture(), level, GL_RGBA, GL_UNSIGNED_BYTE,
                          static_cast<GLsizei>(levelPixels.size()), levelPixels.data());
        pixels.insert(pixels.end(), levelPixels.begin(), levelPixels.end());
        // Each level halves both sides, rounding down and never below 1: 5×3 goes to 2×1 and then
        // to 1×1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return pixels;
}

// Gene's ten textures decode side by side when the model has a worker pool; the device gets the
// same textures in the same slots as when they decode one after another.
TEST_F(CPolyObjectTest, TexturesDecodedOnAWorkerPoolMatchTheOnesDecodedAlone)
{
    const std::string path = test::TestDataInternalPath("gene/Gene_light.pmx");
    CPolyObject alone;
    ASSERT_TRUE(LoadCharacter(alone, path)) << alone.GetErrorText();
    thread::CWorkerPool pool(3);
    CPolyObject pooled;
    // The pool is handed to the model before loading; the first model decodes without one.
    pooled.SetWorkerPool(&pool);
    ASSERT_TRUE(LoadCharacter(pooled, path)) << pooled.GetErrorText();

    ASSERT_EQ(pooled.GetTextures().size(), alone.GetTextures().size());
    int compared = 0;
    for (size_t i = 0; i < alone.GetTextures().size(); ++i) {
        // Null slots must match too, so a texture dropped or added only by the pooled decode fails
        // here.
        ASSERT_EQ(pooled.GetTextures()[i] == nullptr, alone.GetTextures()[i] == nullptr) << i;
        if (alone.GetTextures()[i] == nullptr) continue;
        const CPolyTexture& expected = *alone.GetTextures()[i];
        const CPolyTexture& actual = *pooled.GetTextures()[i];
        EXPECT_EQ(actual.GetPath(), expected.GetPath());
        ASSERT_NE(expected.GetMain(), nullptr);
        ASSERT_NE(actual.GetMain(), nullptr);
        EXPECT_EQ(actual.GetMain()->GetLevelCount(), expected.GetMain()->GetLevelCount());
        EXPECT_TRUE(ReadTextureLevels(*actual.GetMain()) == ReadTextureLevels(*expected.GetMain()))
            << expected.GetPath();
        ++compared;
    }
    // All ten textures of Gene must have been compared, so a test that skipped everything cannot
    // pass.
    EXPECT_EQ(compared, 10);
}

// Two damaged textures among ten, decoded at once: the load fails with the one that comes first
// in the model's texture list, whichever thread finishes first.
TEST_F(CPolyObjectTest, ADamagedTextureAmongManyFailsTheLoadWithTheFirstInTheModelsOrder)
{
    // The model and every texture file are copied into the test folder so that two of them can be
    // damaged without touching the shared test data.
    CopyTestData("gene/Gene_light.pmx", "Gene_light.pmx");
    for (const auto& entry : std::filesystem::directory_iterator(
             test::TestDataPath("gene/light"))) {
        CopyTestData("gene/light/" + entry.path().filename().string(),
                     "light/" + entry.path().filename().string());
    }
    // In Gene's list bottoms.png is third and top.png eighth; the later one fails faster.
    folder.WriteFile("light/bottoms.png", std::string(200000, 'x'));
    folder.WriteFile("light/top.png", "");
    thread::CWorkerPool pool(3);
    CPolyObject model;
    model.SetWorkerPool(&pool);
    EXPECT_FALSE(LoadCharacter(model, folder.Internal("Gene_light.pmx")));
    EXPECT_FALSE(model.IsLoaded());
    // After a failed load no textures remain, not even the ones that decoded.
    EXPECT_TRUE(model.GetTextures().empty());
    EXPECT_NE(model.GetErrorText().find("bottoms.png"), std::string::npos)
        << model.GetErrorText();
}

TEST_F(CPolyObjectTest, DamagedAndOversizedModelsAreRefusedWithAClearText)
{
    struct SCase {
        const char* what;
        SSmallModel model;
        const char* text;
    };
    const SCase cases[] = {
        {"1025 bones", {.boneCount = 1025}, "1025 bones; at most 1024"},
        {"face names vertex 7", {.faceIndex = 7}, "vertex 7 of 3"},
        {"material takes 6 of 3", {.materialIndices = 6}, "takes 6 face indices"},
    };
    for (const SCase& c : cases) {
        const std::string path = WriteSmallModel(c.model);
        CPolyObject model;
        EXPECT_FALSE(LoadCharacter(model, path)) << c.what;
        EXPECT_NE(model.GetErrorText().find(c.text), std::string::npos)
            << c.what << ": " << model.GetErrorText();
        // A refused file must not have created any device data.
        EXPECT_FALSE(model.HasDeviceData());
        EXPECT_TRUE(model.GetMaterials().empty());
    }
    CPolyObject largest;
    // 1024 bones is the largest count accepted, one below the refused case.
    EXPECT_TRUE(LoadCharacter(largest, WriteSmallModel({.boneCount = 1024})))
        << largest.GetErrorText();

    // A truncated file fails without touching another model that is loaded.
    CPolyObject kept;
    ASSERT_TRUE(LoadCharacter(kept, WriteSmallModel()));
    // Half of a valid image cuts the file in the middle of its records.
    std::vector<uint8_t> bytes = SSmallModel().Build();
    folder.WriteFile("cut.pmx", std::string(bytes.begin(), bytes.begin() + bytes.size() / 2));
    CPolyObject cut;
    EXPECT_FALSE(LoadCharacter(cut, folder.Internal("cut.pmx")));
    // The error text names the file that failed.
    EXPECT_NE(cut.GetErrorText().find("cut.pmx"), std::string::npos);
    // Failing another object's load leaves an already loaded model untouched, device data
    // included.
    EXPECT_TRUE(kept.IsLoaded());
    EXPECT_TRUE(kept.HasDeviceData());
}

TEST_F(CPolyObjectTest, AReloadKeepsPoseLockedBonesAndMotions)
{
    const std::string path = test::TestDataInternalPath("gene/Gene_light.pmx");
    CPolyObject gene;
    ASSERT_TRUE(LoadCharacter(gene, path));
    ASSERT_TRUE(gene.SetMotion(test::TestDataInternalPath("gene/motion/01_happy.vmd"), nullptr));
    // Bone names are looked up in CP932, so the UTF-8 literal is converted first.
    const std::string head = text::Utf8ToCp932("頭");
    CPolyBone* bone = gene.GetSkeleton().FindBone(head);
    ASSERT_NE(bone, nullptr);
    bone->isPoseLocked = 1;
    // A turn of 0.5 about y; its quaternion's y component is sin(0.25), half the angle, which is
    // what the check after the reload expects.
    bone->localRotation = geometry::RotationAxis({0, 1, 0}, 0.5f);
    // LoadCharacter on the already loaded object reloads it in place; the bone is looked up again
    // because the old pointer may not stay valid.
    ASSERT_TRUE(LoadCharacter(gene, path));
    bone = gene.GetSkeleton().FindBone(head);
    EXPECT_EQ(bone->isPoseLocked, 1);
    EXPECT_FLOAT_EQ(bone->localRotation.y, std::sin(0.25f));
    ASSERT_NE(gene.GetCurrentMotion(), nullptr);
    // The motion set before the reload must be bound again to the new skeleton, with a valid
    // binding for the head bone.
    EXPECT_EQ(gene.GetCurrentMotion()->GetBoneBinding(bone->index) >= 0, true);
}

TEST_F(CPolyObjectTest, SetMotionLoadsRemovesAndReportsFailures)
{
    CPolyObject gene;
    ASSERT_TRUE(LoadCharacter(gene, test::TestDataInternalPath("gene/Gene_light.pmx")));
    const std::string motion = test::TestDataInternalPath("gene/motion/stand.vmd");
    ASSERT_TRUE(gene.SetMotion(motion, nullptr));
    ASSERT_NE(gene.GetCurrentMotion(), nullptr);
    EXPECT_TRUE(gene.GetCurrentMotion()->IsLooping());
    EXPECT_TRUE(gene.GetCurrentMotion()->IsPlaying());
    EXPECT_EQ(gene.GetMotionPath(), motion);
    // Setting a motion starts a blend from the previous pose.
    EXPECT_TRUE(gene.GetSkeleton().IsBlending());

    // A failed SetMotion also drops the motion that was playing, leaving no current motion, no
    // managed motions and no path.
    EXPECT_FALSE(gene.SetMotion(folder.Internal("none.vmd"), nullptr));
    EXPECT_FALSE(gene.GetErrorText().empty());
    EXPECT_EQ(gene.GetCurrentMotion(), nullptr);
    EXPECT_TRUE(gene.GetMotionManager().GetMotions().empty());
    EXPECT_TRUE(gene.GetMotionPath().empty());

    ASSERT_TRUE(gene.SetMotion(motion, nullptr));
    // An empty path is not an error: it clears the motion and returns true.
    EXPECT_TRUE(gene.SetMotion("", nullptr));
    EXPECT_EQ(gene.GetCurrentMotion(), nullptr);
    EXPECT_TRUE(gene.GetMotionManager().GetMotions().empty());
}

TEST_F(CPolyObjectTest, SetMotionWithTheSoundDeviceLoadsTheMusicBesideTheMotion)
{
    CPolyObject gene;
    ASSERT_TRUE(LoadCharacter(gene, test::TestDataInternalPath("gene/Gene_light.pmx")));
    // The music is found by sharing the motion's file stem, dance.vmd and dance.wav.
    CopyTestData("gene/motion/stand.vmd", "dance.vmd");
    // A system sound file is copied as the music; the test requires it to exist on the machine.
    std::ifstream wave("/usr/share/sounds/alsa/Front_Center.wav", std::ios::binary);
    ASSERT_TRUE(wave);
    folder.WriteFile("dance.wav", std::string(std::istreambuf_iterator<char>(wave), {}));
    sound::CSoundDevice& device = soundtest::SharedLoopbackDevice();
    ASSERT_TRUE(gene.SetMotion(folder.Internal("dance.vmd"), &device)) << gene.GetErrorText();
    ASSERT_NE(gene.GetCurrentMotion(), nullptr);
    ASSERT_NE(gene.GetCurrentMotion()->GetMusic(), nullptr);
    gene.Update(16, CPolyObject::kMorphCPU);
    // With music attached, a frame update and a device update that also feeds the sound device
    // must succeed.
    EXPECT_TRUE(gene.UpdateDevice(CPolyObject::kMorphCPU, Graph(), &device));
    // Without a sound device the same motion comes without music.
    ASSERT_TRUE(gene.SetMotion(folder.Internal("dance.vmd"), nullptr));
    // Without a sound device the music is not loaded even though the file is still beside the
    // motion.
    EXPECT_EQ(gene.GetCurrentMotion()->GetMusic(), nullptr);
}

}  // namespace
