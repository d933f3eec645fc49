// The skirt on a small model: which bones make chains, which set each chain joins and how far
// it lifts, and the lift while the viewer looks at a set.
#include "BodyFixture.h"
#include "GLFixture.h"

#include "interaction/SkirtUp.h"
#include "model/SphereObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using geometry::SVector3;
using interaction::CSkirtBoneList;
using interaction::CSkirtBoneSet;
using interaction::CSkirtUp;
using namespace test;

// Chain roots lie on a circle of this radius around the skirt's centre, at this height.
constexpr float kRadius = 0.1f;
constexpr float kRootHeight = 0.9f;

class SkirtUpTest : public CGLFixture {
protected:
    // The hips at 1 m; a chain of two bones for each root, the lower one further out.
    void AddChain(const std::string& utf8Name, float x, float z)
    {
        const int32_t root = static_cast<int32_t>(bones.size());
        bones.push_back(MakeBone(Sjis(utf8Name.c_str()), x, kRootHeight, z, 0));
        bones.push_back(MakeBone(Sjis((utf8Name + "_2").c_str()), 1.5f * x, 0.7f, 1.5f * z, root));
    }
    // Anchors at 0, 90, 180 and 270 degrees, so that the centre of the roots is the hips' axis.
    void AddAnchors()
    {
        AddChain("スカート右", kRadius, 0.0f);
        AddChain("スカート後", 0.0f, kRadius);
        AddChain("スカート左", -kRadius, 0.0f);
        AddChain("スカート前", 0.0f, -kRadius);
    }
    bool Build() { return skeleton.BuildFromPMX(bones, 1.0f) && skirt.Build(skeleton, Graph()); }
    int32_t Index(const char* utf8) const { return skeleton.FindBoneIndex(Sjis(utf8)); }
    // The chain of `set` whose root is named so, or null.
    const CSkirtBoneList* Chain(const CSkirtBoneSet& set, const char* utf8) const
    {
        for (const CSkirtBoneList& chain : set.GetChains()) {
            if (chain.GetBones().front() == Index(utf8)) return &chain;
        }
        return nullptr;
    }
    void Frames(int count, const SVector3& head, const SVector3& front)
    {
        for (int i = 0; i < count; ++i) {
            AnimationStep(skeleton);
            skirt.Update(skeleton, head, front, 10.0, world);
        }
    }

    std::vector<mmd::SPMXBone> bones{MakeBone(Sjis("下半身"), 0.0f, 1.0f, 0.0f, -1)};
    CPolySkeleton skeleton;
    CSkirtUp skirt;
    geometry::SMatrix4 world;
};

float LiftDegrees(const CSkirtBoneList& chain)
{
    return 2.0f * std::acos(std::min(std::fabs(chain.GetLiftRotation().w), 1.0f)) / kDegree;
}

// A root at 270 degrees (straight towards -Z, the front) lifts by 80 degrees, roots at exactly
// 225 or 315 degrees are in the front set and lift by nothing, one at 200 degrees in no set.
TEST_F(SkirtUpTest, TheAngleOfAChainsRootGivesItsSetAndItsLift)
{
    const float diagonal = kRadius;
    const struct {
        int degrees;
        float x, z;
        bool isFront;
        float lift;
    } cases[] = {
        {200, kRadius * std::cos(200 * kDegree), kRadius * std::sin(200 * kDegree), false, 0.0f},
        {225, -diagonal, -diagonal, true, 0.0f},
        {270, 0.0f, -kRadius, true, 80.0f},
        {315, diagonal, -diagonal, true, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        bones.resize(1);
        AddAnchors();
        AddChain("スカート試", c.x, c.z);
        ASSERT_TRUE(Build());
        const CSkirtBoneList* front = Chain(skirt.GetFrontSet(), "スカート試");
        EXPECT_EQ(front != nullptr, c.isFront);
        EXPECT_EQ(Chain(skirt.GetBackSet(), "スカート試"), nullptr);
        if (front != nullptr) {
            EXPECT_NEAR(LiftDegrees(*front), c.lift, 0.01f);
        }
        // The anchors: 270 degrees in front, 90 behind, both lifting the most; 0 and 180 in
        // neither set.
        ASSERT_NE(Chain(skirt.GetFrontSet(), "スカート前"), nullptr);
        ASSERT_NE(Chain(skirt.GetBackSet(), "スカート後"), nullptr);
        EXPECT_NEAR(LiftDegrees(*Chain(skirt.GetFrontSet(), "スカート前")), 80.0f, 0.01f);
        EXPECT_NEAR(LiftDegrees(*Chain(skirt.GetBackSet(), "スカート後")), 80.0f, 0.01f);
        EXPECT_EQ(skirt.GetFrontSet().GetChains().size() + skirt.GetBackSet().GetChains().size(),
                  c.isFront ? 3u : 2u);
        for (const CSkirtBoneList& chain : skirt.GetFrontSet().GetChains()) {
            EXPECT_EQ(chain.GetBones().size(), 2u);
        }
    }
}

// Which bone names and flags make a skirt bone.
TEST_F(SkirtUpTest, OnlyShownBonesNamedAsSkirtsButNotTheirParentsJoin)
{
    const struct {
        const char* name;
        bool isVisible;
        bool isSkirt;
    } cases[] = {
        {"スカート前1", true, true},    {"ｽｶｰﾄ前", true, true},
        {"スカート", true, false},      {"スカート親", true, false},
        {"前スカート親1", true, false}, {"スカートセンター", true, false},
        {"スカート前1", false, false},  {"髪1", true, false},
        {"スカート_0_0", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSkirtUp::IsSkirtBone(c.isVisible, Sjis(c.name)), c.isSkirt) << c.name;
    }
}

// Bones that are not skirt bones never join a chain, even placed where they would move the
// skirt's centre, and a chain root at 270 degrees stays one.
TEST_F(SkirtUpTest, ExcludedBonesStayOutOfTheChains)
{
    AddAnchors();
    bones.push_back(MakeBone(Sjis("スカート"), 1.0f, kRootHeight, 1.0f, 0));
    bones.push_back(MakeBone(Sjis("スカート親"), -1.0f, kRootHeight, 1.0f, 0));
    bones.push_back(MakeBone(Sjis("スカートセンター"), 1.0f, kRootHeight, -1.0f, 0));
    bones.push_back(
        MakeBone(Sjis("スカート隠"), -1.0f, kRootHeight, -1.0f, 0, mmd::PMX_BONE_ROTATABLE));
    ASSERT_TRUE(Build());
    const std::vector<std::vector<int32_t>> chains = CSkirtUp::MakeChains(skeleton);
    ASSERT_EQ(chains.size(), 4u);
    for (const auto& chain : chains) {
        EXPECT_EQ(chain.size(), 2u);
        EXPECT_LT(chain.front(), Index("スカート"));
    }
    ASSERT_NE(Chain(skirt.GetFrontSet(), "スカート前"), nullptr);
    EXPECT_NEAR(LiftDegrees(*Chain(skirt.GetFrontSet(), "スカート前")), 80.0f, 0.01f);
}

// A skirt bone with two skirt-bone children cannot be chained: the model has no skirt sets,
// and still loads.
TEST_F(SkirtUpTest, ABranchingSkirtLeavesBothSetsEmpty)
{
    AddAnchors();
    // A second child for the front anchor's root, bone 7.
    ASSERT_EQ(Sjis("スカート前"), bones[7].name);
    bones.push_back(MakeBone(Sjis("スカート前枝"), 0.02f, 0.7f, -0.15f, 7));
    ASSERT_TRUE(Build());
    EXPECT_TRUE(CSkirtUp::MakeChains(skeleton).empty());
    EXPECT_TRUE(skirt.GetFrontSet().GetChains().empty());
    EXPECT_TRUE(skirt.GetBackSet().GetChains().empty());
    EXPECT_EQ(skirt.GetFrontSet().GetMarker(), nullptr);
}

// Each set's sphere holds the bones of its chains: centre and half diagonal of their box.
TEST_F(SkirtUpTest, EachSetsSphereHoldsItsBones)
{
    AddAnchors();
    ASSERT_TRUE(Build());
    // The front chain alone: (0, 0.9, -0.1) and (0, 0.7, -0.15).
    const interaction::CSphere& sphere = skirt.GetFrontSet().GetSphere();
    EXPECT_NEAR(sphere.centre.y, 0.8f, 1e-6f);
    EXPECT_NEAR(sphere.centre.z, -0.125f, 1e-6f);
    EXPECT_NEAR(sphere.radius, 0.5f * std::sqrt(0.2f * 0.2f + 0.05f * 0.05f), 1e-6f);
    ASSERT_NE(skirt.GetFrontSet().GetMarker(), nullptr);
    EXPECT_TRUE(skirt.GetFrontSet().GetMarker()->IsCreated());
}

// A set around a single bone has a sphere of no size; its marker is still made (a little larger),
// so the model loads.
TEST_F(SkirtUpTest, ASetOfOneBoneStillBuilds)
{
    bones.push_back(MakeBone(Sjis("スカート前"), 0.0f, kRootHeight, -kRadius, 0));
    bones.push_back(MakeBone(Sjis("スカート後"), 0.0f, kRootHeight, kRadius, 0));
    ASSERT_TRUE(Build());
    ASSERT_EQ(skirt.GetFrontSet().GetChains().size(), 1u);
    EXPECT_EQ(skirt.GetFrontSet().GetSphere().radius, 0.0f);
    ASSERT_NE(skirt.GetFrontSet().GetMarker(), nullptr);
    EXPECT_TRUE(skirt.GetFrontSet().GetMarker()->IsCreated());
}

// Looked at from the front with the switch on, the front set lifts over one second and the
// back set stays; looking away lowers it over one second, after which the chain is the motion's
// again (the blend's last step is the one before the second is full). Looked at from behind, only
// the back set lifts.
TEST_F(SkirtUpTest, TheSetTheViewerLooksAtLiftsOverOneSecond)
{
    AddAnchors();
    ASSERT_TRUE(Build());
    const SVector3 inFront{0.0f, 0.85f, -2.0f};
    const SVector3 behind{0.0f, 0.85f, 2.0f};
    const SVector3 towardsPlusZ{0.0f, 0.0f, 1.0f};
    const SVector3 towardsMinusZ{0.0f, 0.0f, -1.0f};
    const CSkirtBoneList& front = *Chain(skirt.GetFrontSet(), "スカート前");
    const CSkirtBoneList& back = *Chain(skirt.GetBackSet(), "スカート後");
    const CPolyBone& frontTip = Bone(skeleton, "スカート前_2");

    Frames(150, inFront, towardsPlusZ);
    EXPECT_TRUE(skirt.GetFrontSet().IsLookedAt());
    EXPECT_EQ(front.GetCurrentWeight(), 0.0f) << "the switch is off";

    skirt.SetEnabled(true);
    Frames(51, inFront, towardsPlusZ);
    EXPECT_NEAR(front.GetCurrentWeight(), 0.5f, 1e-5f);
    Frames(50, inFront, towardsPlusZ);
    EXPECT_EQ(front.GetCurrentWeight(), 1.0f);
    EXPECT_EQ(back.GetCurrentWeight(), 0.0f);
    EXPECT_FALSE(skirt.GetBackSet().IsLookedAt());
    // Lifted by 80 degrees: the tip, 0.2 m below and 0.05 m in front of the root when hanging,
    // swings forwards and up.
    const SVector3 hanging{0.0f, -0.2f, -0.05f};
    const float c = std::cos(80 * kDegree), s = std::sin(80 * kDegree);
    const SVector3 lifted{0.0f, hanging.y * c - hanging.z * s, hanging.y * s + hanging.z * c};
    const SVector3 tip = frontTip.GetWorldPosition() - SVector3{0.0f, kRootHeight, -kRadius};
    EXPECT_NEAR(tip.y, lifted.y, 1e-4f);
    EXPECT_NEAR(tip.z, lifted.z, 1e-4f);

    // Lowered for a second, the chain hangs as the motion has it.
    Frames(100, inFront, towardsMinusZ);
    EXPECT_FALSE(skirt.GetFrontSet().IsLookedAt());
    EXPECT_LT(front.GetCurrentWeight(), 0.02f);
    Frames(1, inFront, towardsMinusZ);
    EXPECT_NEAR(frontTip.GetWorldPosition().y, 0.7f, 1e-6f);
    EXPECT_NEAR(frontTip.GetWorldPosition().z, -0.15f, 1e-6f);

    Frames(101, behind, towardsMinusZ);
    EXPECT_TRUE(skirt.GetBackSet().IsLookedAt());
    EXPECT_FALSE(skirt.GetFrontSet().IsLookedAt());
    EXPECT_EQ(back.GetCurrentWeight(), 1.0f);
    EXPECT_NEAR(frontTip.GetWorldPosition().z, -0.15f, 1e-6f);
}

}  // namespace
