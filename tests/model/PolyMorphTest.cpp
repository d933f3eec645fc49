// Morph lists built from PMX records and the per-model weights: kinds, dropped offsets, group
// recursion, suppression, the order of weight list and motion, material factors.
#include "model/PolyMorphList.h"
#include "model/PolyMorphWeights.h"
#include "motion/PolyMotion.h"

#include "VMDImage.h"

#include "foundation/TextConvert.h"
#include "mmd/PMXData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Build multiplies vertex offsets by this scale, so a merged x of 2 becomes 0.158, and leaves bone
// offsets as read.
constexpr float kLoadScale = 0.079f;
// Vertex indices 0 to 9 are kept; the offsets naming −1 and 10 below are dropped.
constexpr size_t kVertexCount = 10;
// Bones 0 to 2 are kept; bone 3 and −1 below are dropped.
constexpr size_t kBoneCount = 3;
// Materials 0 and 1 are kept, and so is −1, which the factors test treats as every material; 2 and
// −2 are dropped.
constexpr size_t kMaterialCount = 2;

// A group record: each member pairs a morph index in the record list with the factor its weight is
// multiplied by.
mmd::SPMXMorph Group(const std::string& name, std::vector<mmd::SPMXGroupOffset> members)
{
    mmd::SPMXMorph morph;
    morph.name = name;
    morph.type = mmd::PMX_MORPH_GROUP;
    morph.groupOffsets = std::move(members);
    return morph;
}

mmd::SPMXMorph Vertex(const std::string& name, std::vector<mmd::SPMXVertexOffset> offsets)
{
    mmd::SPMXMorph morph;
    morph.name = name;
    morph.type = mmd::PMX_MORPH_VERTEX;
    morph.vertexOffsets = std::move(offsets);
    return morph;
}

// One offset moving the bone by (0, 1, 0) with rotation (0, 0, 0, 1); the translation is what
// shows that bone offsets are not scaled.
mmd::SPMXMorph Bone(const std::string& name, int32_t bone)
{
    mmd::SPMXMorph morph;
    morph.name = name;
    morph.type = mmd::PMX_MORPH_BONE;
    morph.boneOffsets.push_back({bone, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}});
    return morph;
}

// Every channel of diffuse, texture tint and edge colour gets value, value + 1 and value + 2, so
// with value 0 the three colours carry 0, 1 and 2. In the tests below operation 0 acts as multiply
// and 1 as add.
mmd::SPMXMaterialOffset MaterialOffset(int32_t material, uint8_t operation, float value)
{
    // Value-initialised, so the fields not set here are zero.
    mmd::SPMXMaterialOffset offset{};
    offset.material = material;
    offset.operation = operation;
    for (int i = 0; i < 4; ++i) {
        offset.diffuse[i] = value;
        offset.textureTint[i] = value + 1.0f;
        offset.edgeColor[i] = value + 2.0f;
    }
    return offset;
}

mmd::SPMXMorph Material(const std::string& name, std::vector<mmd::SPMXMaterialOffset> offsets)
{
    mmd::SPMXMorph morph;
    morph.name = name;
    morph.type = mmd::PMX_MORPH_MATERIAL;
    morph.materialOffsets = std::move(offsets);
    return morph;
}

// A record of the given PMX type with no offsets, except that a plain UV record carries one UV
// offset.
mmd::SPMXMorph OfType(const std::string& name, uint8_t type)
{
    mmd::SPMXMorph morph;
    morph.name = name;
    morph.type = type;
    if (type == mmd::PMX_MORPH_UV) morph.uvOffsets.push_back({0, 0.5f, 0.5f});
    return morph;
}

// Each test builds a list from records, then drives the weights attached to it, optionally with a
// motion loaded from a VMD image.
class PolyMorphTest : public ::testing::Test {
protected:
    void Build(std::vector<mmd::SPMXMorph> records)
    {
        m_records = std::move(records);
        // The three counts decide which offsets survive the build.
        ASSERT_TRUE(m_list.Build(m_records, kVertexCount, kBoneCount, kMaterialCount, kLoadScale));
        // Weights are attached after each Build, so building twice in one test re-attaches them to
        // the rebuilt list.
        m_weights.Attach(&m_list);
    }

    // A playing motion whose morph track holds one key per (name, weight) at frame 0.
    void LoadMotion(const std::vector<std::pair<std::string, float>>& keys)
    {
        test::SVMDImage image;
        // The 0 is the key's frame, so with the time set to 0 each name reads exactly its weight.
        for (const auto& [name, weight] : keys) image.morphs.push_back({name, 0, weight});
        std::vector<uint8_t> bytes = image.Build();
        ASSERT_TRUE(m_motion.LoadFromMemory(bytes.data(), bytes.size(), false, {}))
            << m_motion.GetError();
        m_motion.SetTime(0.0);
        // A motion that is not playing leaves its morph track unread, as the mode test shows.
        m_motion.SetPlaying(true);
    }

    // One frame of the model's morph steps without vertex work.
    void RunFrame(int32_t morphMode = kMorphModeCPU)
    {
        // The order matters: clearing first drops the last frame's entries, and the weight list
        // goes before the motion, so a vertex morph takes the list's weight because it keeps the
        // first weight applied.
        m_weights.ClearActiveMorphs();
        m_weights.ApplyWeightList();
        m_weights.ApplyMotionMorphs(&m_motion, morphMode);
    }

    std::vector<mmd::SPMXMorph> m_records;
    CPolyMorphList m_list;
    CPolyMorphWeights m_weights;
    CPolyMotion m_motion;
};

TEST_F(PolyMorphTest, PMXTypesBecomeKinds)
{
    const struct {
        uint8_t type;
        int32_t kind;
    } cases[] = {{mmd::PMX_MORPH_GROUP, kMorphGroup},
                 {mmd::PMX_MORPH_VERTEX, kMorphVertex},
                 {mmd::PMX_MORPH_BONE, kMorphBone},
                 {mmd::PMX_MORPH_UV, kMorphIgnored},
                 {mmd::PMX_MORPH_ADDITIONAL_UV1, kMorphIgnored},
                 {mmd::PMX_MORPH_ADDITIONAL_UV4, kMorphIgnored},
                 {mmd::PMX_MORPH_MATERIAL, kMorphMaterial}};
    std::vector<mmd::SPMXMorph> records;
    // The type goes into the name so that every record's name is distinct.
    for (const auto& c : cases) records.push_back(OfType("m" + std::to_string(c.type), c.type));
    Build(records);
    ASSERT_EQ(m_list.GetCount(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(m_list.GetMorph(i).kind, cases[i].kind) << "PMX type " << int(cases[i].type);
        EXPECT_EQ(m_list.GetMorph(i).name, records[i].name);
    }
}

// Offsets naming what the model lacks are dropped; the rest keep their order. A vertex named
// twice in one morph is one offset, the sum of both.
TEST_F(PolyMorphTest, BuildScalesVertexOffsetsDropsOutsideIndicesAndMergesRepeatedVertices)
{
    // Dropped here are vertex −1 and 10, bone 3 and −1, and materials 2 and −2 plus the offset
    // with operation 2, seven in all.
    Build(
        {Vertex("v",
                {{3, {1, 2, 3}}, {-1, {9, 9, 9}}, {10, {9, 9, 9}}, {3, {1, 0, 0}}, {0, {0, 0, 4}}}),
         [] {
             mmd::SPMXMorph morph = Bone("b", 2);
             morph.boneOffsets.push_back({3, {}, {}});
             morph.boneOffsets.push_back({-1, {}, {}});
             return morph;
         }(),
         Material("m", {MaterialOffset(-1, 0, 1), MaterialOffset(1, 1, 1), MaterialOffset(2, 0, 1),
                        MaterialOffset(-2, 0, 1), MaterialOffset(0, 2, 1)})});
    EXPECT_EQ(m_list.GetDroppedOffsetCount(), 2u + 2u + 3u);

    const CPolyMorph& vertex = m_list.GetMorph(0);
    ASSERT_EQ(vertex.vertexOffsets.size(), 2u);
    EXPECT_EQ(vertex.vertexOffsets[0].vertex, 3);
    // Vertex 3 appears twice, as (1, 2, 3) and (1, 0, 0), so the merged offset is (2, 2, 3) times
    // the scale.
    EXPECT_FLOAT_EQ(vertex.vertexOffsets[0].position.x, 2.0f * kLoadScale);
    EXPECT_FLOAT_EQ(vertex.vertexOffsets[0].position.y, 2.0f * kLoadScale);
    EXPECT_FLOAT_EQ(vertex.vertexOffsets[0].position.z, 3.0f * kLoadScale);
    // Vertex 0 keeps its place after vertex 3, the order of first appearance.
    EXPECT_EQ(vertex.vertexOffsets[1].vertex, 0);
    // The largest vertex index among the kept offsets.
    EXPECT_EQ(vertex.GetMaxVertex(), 3);

    const CPolyMorph& bone = m_list.GetMorph(1);
    ASSERT_EQ(bone.boneOffsets.size(), 1u);
    EXPECT_EQ(bone.boneOffsets[0].bone, 2);
    EXPECT_FLOAT_EQ(bone.boneOffsets[0].translation.y, 1.0f) << "bone offsets stay in PMX units";

    const CPolyMorph& material = m_list.GetMorph(2);
    ASSERT_EQ(material.materialOffsets.size(), 2u);
    // Material −1 survives the bounds check, and the offset with operation 1 follows it as an add.
    EXPECT_EQ(material.materialOffsets[0].material, -1);
    EXPECT_EQ(material.materialOffsets[1].operation, kMaterialAdd);
}

TEST_F(PolyMorphTest, NamesFindEveryMorphOfThatNameInOrder)
{
    Build({Bone("x", 0), Bone("y", 0), Bone("x", 1)});
    // Indices of every morph with that name, in list order; an unknown name gives an empty span.
    std::span<const int32_t> found = m_list.FindByName("x");
    EXPECT_EQ(std::vector<int32_t>(found.begin(), found.end()), (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(m_list.FindByName("z").empty());

    // Applying by name applies each match, so both bone morphs become active and the second moves
    // bone 1.
    m_weights.ApplyMorph("x", 0.5f);
    ASSERT_EQ(m_weights.GetActiveBoneMorphs().size(), 2u);
    EXPECT_EQ(m_weights.GetActiveBoneMorphs()[1].offsets[0].bone, 1);
}

// Group 0 holds itself and a vertex morph; groups 1 and 2 hold each other and a bone morph.
// Each application ends and applies each member once, by the product of the factors on the way.
TEST_F(PolyMorphTest, SelfAndMutuallyContainingGroupsApplyEachMemberOnce)
{
    // Group "b" also names 99 and −1, which lie outside the five records, and the build still
    // succeeds.
    Build({Group("self", {{0, 1.0f}, {3, 0.5f}, {0, 1.0f}}), Group("a", {{2, 0.5f}, {4, 1.0f}}),
           Group("b", {{1, 0.5f}, {4, 0.25f}, {99, 1.0f}, {-1, 1.0f}}),
           Vertex("v", {{1, {1, 0, 0}}}), Bone("bone", 0)});

    // "self" meets itself again and skips it, so the vertex morph is applied once at 1.0 × 0.5.
    m_weights.ApplyMorph("self", 1.0f);
    ASSERT_EQ(m_weights.GetActiveVertexMorphs().size(), 1u);
    EXPECT_FLOAT_EQ(m_weights.GetActiveVertexMorphs()[0].weight, 0.5f);

    // a → b (0.5) → a (0.25) → bone (0.25): the first path that reaches the bone wins.
    m_weights.ApplyMorph("a", 1.0f);
    ASSERT_EQ(m_weights.GetActiveBoneMorphs().size(), 1u);
    EXPECT_FLOAT_EQ(m_weights.GetActiveBoneMorphs()[0].weight, 0.25f);

    // A second application has a fresh visited set.
    m_weights.ApplyMorph("b", 1.0f);
    // Bone morphs repeat, so the bone reached again from "b" adds a second entry rather than
    // replacing the first.
    EXPECT_EQ(m_weights.GetActiveBoneMorphs().size(), 2u);
}

// Each group holds the next one: the walk is as deep as the list is long.
TEST_F(PolyMorphTest, AVeryLongChainOfGroupsEnds)
{
    // Group gi holds gi+1 at factor 1, and the last group holds the bone morph at index 100000.
    constexpr int32_t kCount = 100000;
    std::vector<mmd::SPMXMorph> records;
    records.reserve(kCount + 1);
    for (int32_t i = 0; i < kCount; ++i)
        records.push_back(Group("g" + std::to_string(i), {{i + 1, 1.0f}}));
    records.push_back(Bone("bone", 1));
    Build(std::move(records));
    m_weights.ApplyMorph("g0", 1.0f);
    EXPECT_EQ(m_weights.GetActiveBoneMorphs().size(), 1u);
}

TEST_F(PolyMorphTest, AVertexMorphKeepsItsFirstWeightWhileBoneAndMaterialMorphsRepeat)
{
    // "empty" is a vertex morph with no offsets, and it never shows up as active.
    Build({Vertex("v", {{1, {1, 0, 0}}}), Bone("b", 0), Material("m", {MaterialOffset(0, 0, 2)}),
           Vertex("empty", {})});
    // Each name is applied at 0.3 and then at 0.9.
    for (float weight : {0.3f, 0.9f}) {
        for (const char* name : {"v", "b", "m", "empty"}) m_weights.ApplyMorph(name, weight);
    }
    ASSERT_EQ(m_weights.GetActiveVertexMorphs().size(), 1u);
    // The vertex morph keeps 0.3, its first weight, while the bone and material morphs gain an
    // entry for each application.
    EXPECT_FLOAT_EQ(m_weights.GetActiveVertexMorphs()[0].weight, 0.3f);
    ASSERT_EQ(m_weights.GetActiveBoneMorphs().size(), 2u);
    EXPECT_FLOAT_EQ(m_weights.GetActiveBoneMorphs()[1].weight, 0.9f);
    EXPECT_EQ(m_weights.GetActiveMaterialMorphs().size(), 2u);

    // Clearing lets the vertex morph take a new first weight.
    m_weights.ClearActiveMorphs();
    m_weights.ApplyMorph("v", 0.7f);
    ASSERT_EQ(m_weights.GetActiveVertexMorphs().size(), 1u);
    EXPECT_FLOAT_EQ(m_weights.GetActiveVertexMorphs()[0].weight, 0.7f);
    EXPECT_TRUE(m_weights.GetActiveBoneMorphs().empty());
}

TEST_F(PolyMorphTest, TheWeightListComesBeforeTheMotion)
{
    Build({Vertex("v", {{1, {1, 0, 0}}}), Bone("b", 0)});
    LoadMotion({{"v", 1.0f}, {"b", 1.0f}});
    // The list's 0.5 is applied before the motion's 1.0, so the vertex morph stays at 0.5, while
    // the bone morph gets only the motion's 1.0.
    m_weights.SetMorphWeight("v", 0.5f);
    RunFrame();
    ASSERT_EQ(m_weights.GetActiveVertexMorphs().size(), 1u);
    EXPECT_FLOAT_EQ(m_weights.GetActiveVertexMorphs()[0].weight, 0.5f);
    ASSERT_EQ(m_weights.GetActiveBoneMorphs().size(), 1u);
    EXPECT_FLOAT_EQ(m_weights.GetActiveBoneMorphs()[0].weight, 1.0f);
    // The motion weights record every key read from the track, keyed by name, whether or not the
    // weight list overrode it.
    EXPECT_EQ(m_weights.GetMotionWeights(), (std::map<std::string, float>{{"b", 1}, {"v", 1}}));
}

// −1 in the weight list suppresses the name wherever it is applied from: the motion, a group,
// or a direct call. Back at 0 the motion drives it again.
TEST_F(PolyMorphTest, ANegativeWeightSuppressesEveryApplicationOfTheName)
{
    // Group "g" holds the vertex morph and the bone morph; the motion drives "v" directly and also
    // drives "g".
    Build({Vertex("v", {{1, {1, 0, 0}}}), Group("g", {{0, 1.0f}, {2, 1.0f}}), Bone("b", 0)});
    LoadMotion({{"v", 1.0f}, {"g", 1.0f}});
    m_weights.SetMorphWeight("v", -1.0f);
    m_weights.SetMorphWeight("b", -1.0f);
    // The motion's "v" is suppressed, and so are the "v" and "b" reached through "g".
    RunFrame();
    m_weights.ApplyMorph("v", 1.0f);
    EXPECT_TRUE(m_weights.GetActiveVertexMorphs().empty());
    EXPECT_TRUE(m_weights.GetActiveBoneMorphs().empty());

    // With "v" back at 0 the motion applies it again, while "b" stays suppressed, also through the
    // group.
    m_weights.SetMorphWeight("v", 0.0f);
    RunFrame();
    EXPECT_EQ(m_weights.GetActiveVertexMorphs().size(), 1u);
    EXPECT_TRUE(m_weights.GetActiveBoneMorphs().empty());
}

TEST_F(PolyMorphTest, MorphModeOffOrAStoppedMotionLeavesTheMotionTrackUnread)
{
    Build({Vertex("v", {{1, {1, 0, 0}}})});
    LoadMotion({{"v", 1.0f}});
    RunFrame(kMorphModeCPU);
    EXPECT_EQ(m_weights.GetMotionWeights().size(), 1u);

    // After a fresh build, a frame in off mode fills neither the active morphs nor the motion
    // weights.
    Build({Vertex("v", {{1, {1, 0, 0}}})});
    RunFrame(kMorphModeOff);
    EXPECT_TRUE(m_weights.GetActiveVertexMorphs().empty());
    EXPECT_TRUE(m_weights.GetMotionWeights().empty());

    // With the motion stopped, even CPU mode reads nothing, and a null motion likewise records no
    // weights.
    m_motion.SetPlaying(false);
    RunFrame(kMorphModeCPU);
    EXPECT_TRUE(m_weights.GetActiveVertexMorphs().empty());
    m_weights.ApplyMotionMorphs(nullptr, kMorphModeCPU);
    EXPECT_TRUE(m_weights.GetMotionWeights().empty());
}

// UV and additional-UV morphs, directly or through a group, change nothing.
TEST_F(PolyMorphTest, UVMorphsHaveNoEffect)
{
    // The group holds both UV morphs, so the walk through it reaches only ignored kinds.
    Build({OfType("uv", mmd::PMX_MORPH_UV), OfType("uv1", mmd::PMX_MORPH_ADDITIONAL_UV1),
           Group("g", {{0, 1.0f}, {1, 1.0f}})});
    for (const char* name : {"uv", "uv1", "g"}) m_weights.ApplyMorph(name, 1.0f);
    EXPECT_TRUE(m_weights.GetActiveVertexMorphs().empty());
    EXPECT_TRUE(m_weights.GetActiveBoneMorphs().empty());
    EXPECT_TRUE(m_weights.GetActiveMaterialMorphs().empty());
}

// Multiply offsets set multipliers to 1 + (value − 1) · w, add offsets adders to value · w;
// a later matching offset replaces an earlier one of the same operation.
TEST_F(PolyMorphTest, MaterialFactorsTakeTheLaterOffsetOfEachOperation)
{
    Build({Material("first", {MaterialOffset(0, 0, 3.0f)}),
           Material("second", {MaterialOffset(0, 0, 0.0f), MaterialOffset(-1, 1, 0.5f)}),
           Material("other", {MaterialOffset(1, 0, 5.0f)})});
    // "first" sets material 0's diffuse multiplier to 1 + (3 − 1) · 1 = 3, then "second" at 0.5
    // replaces it with 1 + (0 − 1) · 0.5 = 0.5.
    m_weights.ApplyMorph("first", 1.0f);
    m_weights.ApplyMorph("second", 0.5f);

    SMaterialMorphFactors factors = m_weights.GetMaterialMorphFactors(0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(factors.diffuse.multiplier[i], 1.0f + (0.0f - 1.0f) * 0.5f);
        EXPECT_FLOAT_EQ(factors.textureTint.multiplier[i], 1.0f + (1.0f - 1.0f) * 0.5f);
        EXPECT_FLOAT_EQ(factors.edgeColor.multiplier[i], 1.0f + (2.0f - 1.0f) * 0.5f);
        // This is the every-material add offset with value 0.5 at weight 0.5: diffuse 0.5 · 0.5 =
        // 0.25, edge colour (0.5 + 2) · 0.5 = 1.25.
        EXPECT_FLOAT_EQ(factors.diffuse.adder[i], 0.25f);
        EXPECT_FLOAT_EQ(factors.edgeColor.adder[i], 1.25f);
    }
    // Material 1 only meets the every-material add offset.
    factors = m_weights.GetMaterialMorphFactors(1);
    // "other" is never applied, so material 1's multiplier stays at 1.
    EXPECT_FLOAT_EQ(factors.diffuse.multiplier[0], 1.0f);
    EXPECT_FLOAT_EQ(factors.diffuse.adder[0], 0.25f);

    // With no active morphs the factors return to the identity: multipliers 1, adders 0.
    m_weights.ClearActiveMorphs();
    factors = m_weights.GetMaterialMorphFactors(0);
    EXPECT_FLOAT_EQ(factors.diffuse.multiplier[3], 1.0f);
    EXPECT_FLOAT_EQ(factors.textureTint.adder[3], 0.0f);
}

TEST_F(PolyMorphTest, ResetVowelMorphsClearsOnlyTheTenVowels)
{
    const char* vowels[] = {"あ", "い", "う", "え", "お", "あ2", "い2", "う2", "え2", "お2"};
    std::vector<mmd::SPMXMorph> records;
    // Names are stored in CP932, as Utf8ToCp932 gives them.
    for (const char* vowel : vowels) records.push_back(Bone(text::Utf8ToCp932(vowel), 0));
    records.push_back(Bone(text::Utf8ToCp932("まばたき"), 0));
    // "まばたき" and "あ3" are not among the ten, so they keep −1.
    records.push_back(Bone(text::Utf8ToCp932("あ3"), 0));
    Build(records);
    for (const mmd::SPMXMorph& record : records) m_weights.SetMorphWeight(record.name, -1.0f);
    m_weights.ResetVowelMorphs();
    const std::vector<SMorphWeightEntry>& list = m_weights.GetWeightList();
    // The weight list holds one entry per name, in the order the names were set.
    ASSERT_EQ(list.size(), records.size());
    for (size_t i = 0; i < std::size(vowels); ++i) EXPECT_EQ(list[i].weight, 0.0f) << vowels[i];
    EXPECT_EQ(list[10].weight, -1.0f);
    EXPECT_EQ(list[11].weight, -1.0f);
}

}  // namespace
