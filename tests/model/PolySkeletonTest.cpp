// The skeleton over small crafted bone lists: building, composition with extra rotation,
// append rotation, bone morphs, the IK solve, subtrees, the blend and the palette.
#include "model/PolySkeleton.h"

#include "SkeletonFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

using geometry::SMatrix4;
using geometry::SQuaternion;
using geometry::SVector3;
using test::MakeBone;
using test::MakeIK;
using test::MakeLink;
using test::PoseKey;

// Float pi, used as the angle of quarter turns and as a knee limit.
constexpr float kPi = 3.14159265358979f;

SQuaternion TurnY(float angle)
{
    // A rotation about +y by angle radians, the single axis most tests turn bones around.
    return geometry::RotationAxis({0, 1, 0}, angle);
}

using test::AngleBetween;

CPolySkeleton& Build(CPolySkeleton& skeleton, const std::vector<mmd::SPMXBone>& bones,
                     float scale = 1.0f)
{
    // EXPECT rather than ASSERT, so a build failure is reported with the skeleton's error while
    // the caller still gets the skeleton back for chaining.
    EXPECT_TRUE(skeleton.BuildFromPMX(bones, scale)) << skeleton.GetError();
    return skeleton;
}

TEST(PolySkeletonBuild, CleansLinksAndMakesOrdersRootsAndChildren)
{
    std::vector<mmd::SPMXBone> bones = {
        MakeBone("root", 0, 0, 0, -1),  MakeBone("after", 0, 1, 0, -1, mmd::PMX_BONE_AFTER_PHYSICS),
        MakeBone("layer2", 0, 2, 0, 0), MakeBone("target", 0, 3, 0, 0),
        MakeBone("ik", 0, 4, 0, 0),     MakeBone("onTarget", 0, 3.00005f, 0, 0),
        MakeBone("root", 0, 9, 0, 4),  // a second bone of the same name
    };
    bones[2].deformLayer = 2;
    bones[3].deformLayer = 1;
    // Loop count INT_MAX is out of range, and link 99 names no bone.
    MakeIK(bones[4], 3, INT_MAX, 0.5f, {MakeLink(5), MakeLink(99), MakeLink(0)});
    CPolySkeleton skeleton;
    Build(skeleton, bones);

    const CPolyBone& ik = skeleton.GetBone(4);
    ASSERT_EQ(ik.ikLinks.size(), 1u);  // the link on the target and the one naming no bone go
    EXPECT_EQ(ik.ikLinks[0].bone, 0);
    // The oversized loop count is clamped to the skeleton's maximum.
    EXPECT_EQ(ik.ikLoopCount, CPolySkeleton::kMaxIKLoopCount);

    std::vector<int32_t> before;
    for (const CPolyBone* bone : skeleton.GetBeforePhysicsOrder()) before.push_back(bone->index);
    // Bones before physics are ordered by deform layer, then by index: the layer 0 bones 0, 4, 5
    // and 6, then layer 1 bone 3, then layer 2 bone 2; the after-physics bone 1 is kept apart.
    EXPECT_EQ(before, (std::vector<int32_t>{0, 4, 5, 6, 3, 2}));
    ASSERT_EQ(skeleton.GetAfterPhysicsOrder().size(), 1u);
    EXPECT_EQ(skeleton.GetAfterPhysicsOrder()[0]->index, 1);
    // Roots are the bones with parent -1: bone 0 and the after-physics bone 1.
    EXPECT_EQ(skeleton.GetRoots(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(skeleton.GetChildren(0), (std::vector<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(skeleton.GetChildren(4), (std::vector<int32_t>{6}));
    // With two bones named "root", lookup returns the first, index 0 rather than 6.
    EXPECT_EQ(skeleton.FindBoneIndex("root"), 0);
    EXPECT_EQ(skeleton.FindBone("nothing"), nullptr);
}

TEST(PolySkeletonBuild, BrokenModelsAreRefusedWithAReason)
{
    struct SCase {
        const char* what;
        std::vector<mmd::SPMXBone> bones;
        const char* errorPart;
    };
    // One bone more than the palette's 1024 slots.
    std::vector<mmd::SPMXBone> tooMany(1025, MakeBone("b", 0, 0, 0, -1));
    SCase cases[] = {
        {"more bones than the palette holds", tooMany, "1025 bones; at most 1024"},
        {"parent past the end",
         {MakeBone("a", 0, 0, 0, -1), MakeBone("b", 0, 0, 0, 7)},
         "parent 7"},
        {"parents in a loop",
         {MakeBone("a", 0, 0, 0, -1), MakeBone("b", 0, 0, 0, 2), MakeBone("c", 0, 0, 0, 1)},
         "loop"},
        {"its own parent", {MakeBone("a", 0, 0, 0, 0)}, "loop"},
    };
    for (const SCase& c : cases) {
        CPolySkeleton skeleton;
        EXPECT_FALSE(skeleton.BuildFromPMX(c.bones, 1.0f)) << c.what;
        EXPECT_NE(skeleton.GetError().find(c.errorPart), std::string::npos) << skeleton.GetError();
        // A refused build leaves no bones at all.
        EXPECT_EQ(skeleton.GetBoneCount(), 0u);
    }
    std::vector<mmd::SPMXBone> exactlyEnough(1024, MakeBone("b", 0, 0, 0, -1));
    CPolySkeleton skeleton;
    EXPECT_TRUE(skeleton.BuildFromPMX(exactlyEnough, 1.0f));
}

TEST(PolySkeletonPose, BindPoseAndPaletteOfAnUnposedModel)
{
    // The child comes before its parent in the list, so the build cannot rely on parents appearing
    // first.
    std::vector<mmd::SPMXBone> bones = {MakeBone("child", 1, 2, 3, 1),
                                        MakeBone("root", -1, 0, 2, -1)};
    CPolySkeleton skeleton;
    // Scale 0.5 halves the bind positions: the child's (1, 2, 3) becomes (0.5, 1, 1.5).
    Build(skeleton, bones, 0.5f);
    skeleton.UpdatePose(nullptr, 0.5f, {});
    test::ExpectNear(skeleton.GetBone(0).GetWorldPosition(), {0.5f, 1.0f, 1.5f}, 1e-6f);
    test::ExpectNear(skeleton.GetBone(1).GetWorldPosition(), {-0.5f, 0.0f, 1.0f}, 1e-6f);

    // The palette is prefilled with 7 so any slot left unwritten would show; every slot up to
    // kMaxBones must become the identity.
    std::vector<float> palette(CPolySkeleton::kPaletteFloats, 7.0f);
    skeleton.WriteSkinningPalette(palette);
    const float identityRows[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (size_t bone = 0; bone < CPolySkeleton::kMaxBones; ++bone) {
        for (size_t i = 0; i < 12; ++i) {
            ASSERT_NEAR(palette[bone * 12 + i], identityRows[i], 1e-6f) << "bone " << bone;
        }
    }
}

// The palette rows are the columns of inverse bind * world, so row r dotted with (p, 1) gives
// coordinate r of the skinned point.
SVector3 Skin(const std::vector<float>& palette, size_t bone, const SVector3& p)
{
    // Each bone owns 12 floats, 3 rows of 4; the fourth entry of a row is its translation part.
    const float* rows = palette.data() + bone * 12;
    auto coordinate = [&](size_t r) {
        return rows[r * 4] * p.x + rows[r * 4 + 1] * p.y + rows[r * 4 + 2] * p.z + rows[r * 4 + 3];
    };
    return {coordinate(0), coordinate(1), coordinate(2)};
}

// The palette is inverse bind * world of every bone, bit for bit, however it is computed.
TEST(PolySkeletonPose, PaletteIsTheProductOfInverseBindAndWorldBitForBit)
{
    std::vector<mmd::SPMXBone> bones = {MakeBone("root", 0.3f, -1, 2, -1),
                                        MakeBone("arm", 1.7f, 0.2f, -0.4f, 0),
                                        MakeBone("hand", 2.9f, 0.5f, 0.1f, 1)};
    CPolySkeleton skeleton;
    // An odd load scale and non-trivial rotations and translations make rounding differences
    // likely if the palette were computed another way.
    Build(skeleton, bones, 0.079f);
    skeleton.GetBone(0).localRotation = TurnY(0.7f);
    skeleton.GetBone(1).localRotation =
        geometry::RotationAxis(geometry::Normalize(SVector3{1, 2, -3}), 1.1f);
    skeleton.GetBone(1).localTranslation = {0.013f, -0.2f, 0.05f};
    skeleton.GetBone(2).extraRotation = TurnY(-2.3f);
    // World matrices are updated directly, without UpdatePose, so the rotations set above are kept
    // as they are.
    skeleton.UpdateWorldMatrices();

    std::vector<float> palette(CPolySkeleton::kPaletteFloats);
    skeleton.WriteSkinningPalette(palette);
    for (size_t bone = 0; bone < 3; ++bone) {
        const SMatrix4 skin = geometry::Multiply(skeleton.GetBone(bone).inverseBindMatrix,
                                                 skeleton.GetBone(bone).worldMatrix);
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 4; ++row) {
                const float expected = skin.m[row][column];
                // Column c of the product is stored as palette row c, so element (row, column)
                // sits at bone*12 + column*4 + row.
                const float actual = palette[bone * 12 + column * 4 + row];
                // memcmp demands identical bits, not merely close values.
                ASSERT_EQ(std::memcmp(&actual, &expected, sizeof(float)), 0)
                    << bone << ": " << row << ", " << column;
            }
        }
    }
}

TEST(PolySkeletonPose, ExtraRotationTurnsOnlyTheBonesOwnVertices)
{
    std::vector<mmd::SPMXBone> bones = {MakeBone("root", 0, 0, 0, -1), MakeBone("arm", 1, 0, 0, 0),
                                        MakeBone("hand", 2, 0, 0, 1)};
    CPolySkeleton skeleton;
    Build(skeleton, bones);
    SQuaternion quarter = TurnY(kPi / 2.0f);
    // A quarter turn as extra rotation on the arm only.
    skeleton.GetBone(1).extraRotation = quarter;
    skeleton.UpdatePose(nullptr, 1.0f, {});

    std::vector<float> palette(CPolySkeleton::kPaletteFloats);
    skeleton.WriteSkinningPalette(palette);
    SVector3 turned = geometry::TransformNormal({1, 0, 0}, geometry::RotationMatrix(quarter));
    // The arm sits at (1, 0, 0), so the point (2, 0, 0) lies one unit along x from it and is
    // turned a quarter about the arm.
    test::ExpectNear(Skin(palette, 1, {2, 0, 0}), SVector3{1, 0, 0} + turned, 1e-6f);
    // The hand's world position ignores its parent's extra rotation in the full pose update.
    test::ExpectNear(skeleton.GetBone(2).GetWorldPosition(), {2, 0, 0}, 1e-6f);
    test::ExpectNear(Skin(palette, 2, {3, 0, 0}), {3, 0, 0}, 1e-6f);

    // A subtree chained to the parent's world matrix takes the parent's extra rotation along;
    // chained without it, the child is back where the composition puts it.
    skeleton.UpdateSubtree(2);
    test::ExpectNear(skeleton.GetBone(2).GetWorldPosition(), SVector3{1, 0, 0} + turned, 1e-6f);
    skeleton.UpdateSubtreeWithoutParentExtra(2);
    test::ExpectNear(skeleton.GetBone(2).GetWorldPosition(), {2, 0, 0}, 1e-6f);
}

TEST(PolySkeletonPose, MotionPosesBonesThatAreNotLocked)
{
    std::vector<mmd::SPMXBone> bones = {MakeBone("root", 0, 0, 0, -1), MakeBone("arm", 1, 0, 0, 0),
                                        MakeBone("locked", 0, 1, 0, 0)};
    CPolySkeleton skeleton;
    Build(skeleton, bones, 0.5f);
    // The locked bone keeps the translation set on it directly; its key below is ignored.
    skeleton.GetBone(2).isPoseLocked = 1;
    skeleton.GetBone(2).localTranslation = {0, 0, 3};
    test::SVMDImage image;
    // The arm's key moves it by 2 along x and turns it by 1; the locked bone's key of (5, 5, 5)
    // must have no effect.
    image.bones = {PoseKey("arm", {2, 0, 0}, TurnY(1.0f)), PoseKey("locked", {5, 5, 5})};
    CPolyMotion motion;
    test::LoadMotion(motion, image, skeleton);
    skeleton.UpdatePose(&motion, 0.5f, {});

    const CPolyBone& arm = skeleton.GetBone(1);
    EXPECT_FLOAT_EQ(arm.localRotation.y, TurnY(1.0f).y);
    test::ExpectNear(arm.GetWorldPosition(), {1.5f, 0, 0}, 1e-6f);  // (1 + 2) * 0.5
    // The locked bone's own (0, 0, 3) is added as set, unscaled, while its bind height 1 is halved
    // to 0.5.
    test::ExpectNear(skeleton.GetBone(2).GetWorldPosition(), {0, 0.5f, 3}, 1e-6f);

    skeleton.UpdatePose(nullptr, 0.5f, {});  // no motion: rest pose, the lock kept
    EXPECT_FLOAT_EQ(skeleton.GetBone(1).localRotation.w, 1.0f);
    // The motion's last rotation is kept as the previous rotation even after the pose returns to
    // rest.
    EXPECT_FLOAT_EQ(skeleton.GetBone(1).previousRotation.y, TurnY(1.0f).y);
    test::ExpectNear(skeleton.GetBone(2).GetWorldPosition(), {0, 0.5f, 3}, 1e-6f);
}

TEST(PolySkeletonPose, AppendRotationFollowsItsParentByRatio)
{
    std::vector<mmd::SPMXBone> bones = {
        MakeBone("root", 0, 0, 0, -1), MakeBone("half", 0, 2, 0, 0), MakeBone("source", 0, 1, 0, 0),
        MakeBone("moveOnly", 0, 3, 0, 0), MakeBone("full", 0, 4, 0, 0)};
    bones[1].flags |= mmd::PMX_BONE_APPEND_ROTATION;
    bones[1].appendParent = 2;
    bones[1].appendRatio = 0.5f;
    bones[1].deformLayer = 1;  // evaluated after its source
    bones[3].flags |= mmd::PMX_BONE_APPEND_TRANSLATION;
    bones[3].appendParent = 2;
    bones[3].appendRatio = 1.0f;
    bones[4].flags |= mmd::PMX_BONE_APPEND_ROTATION;
    bones[4].appendParent = 2;
    bones[4].appendRatio = 1.0f;
    CPolySkeleton skeleton;
    Build(skeleton, bones);
    test::SVMDImage image;
    image.bones = {PoseKey("source", {1, 0, 0}, TurnY(1.0f)), PoseKey("moveOnly", {0, 0, 2}),
                   PoseKey("full", {}, TurnY(0.25f))};
    CPolyMotion motion;
    test::LoadMotion(motion, image, skeleton);
    skeleton.UpdatePose(&motion, 1.0f, {});

    // Half of the source's turn of 1 gives a turn of 0.5.
    EXPECT_NEAR(AngleBetween(skeleton.GetBone(1).localRotation, TurnY(0.5f)), 0.0f, 1e-3f);
    // The full follower adds its own key of 0.25 to the source's 1, giving 1.25.
    EXPECT_NEAR(AngleBetween(skeleton.GetBone(4).localRotation, TurnY(1.25f)), 0.0f, 1e-3f);
    const CPolyBone& moveOnly = skeleton.GetBone(3);  // translation append has no effect
    EXPECT_FLOAT_EQ(moveOnly.localRotation.w, 1.0f);
    // Its own key moves it to (0, 3, 2); the source's key of (1, 0, 0) does not reach it.
    test::ExpectNear(moveOnly.GetWorldPosition(), {0, 3, 2}, 1e-6f);
}

TEST(PolySkeletonPose, BoneMorphsMoveByPMXUnitsTimesConstantWhateverTheLoadScale)
{
    std::vector<mmd::SPMXBone> bones = {MakeBone("root", 0, 0, 0, -1), MakeBone("m", 0, 10, 0, 0)};
    // One offset moving bone 1 by one PMX unit along x.
    const SBoneMorphOffset move[] = {{1, {1, 0, 0}, {}}};
    // The second offset names bone 5000, which does not exist; it must be skipped without harm.
    const SBoneMorphOffset turn[] = {{1, {}, TurnY(1.0f)}, {5000, {1, 1, 1}, {}}};
    for (float scale : {0.079f, 1.0f}) {
        CPolySkeleton skeleton;
        Build(skeleton, bones, scale);
        // Weights add up: move at 1.0 plus move at 0.5 gives 1.5 units, and half of turn gives a
        // turn of 0.5.
        const SActiveBoneMorph morphs[] = {{1.0f, move}, {0.5f, turn}, {0.5f, move}};
        skeleton.UpdatePose(nullptr, scale, morphs);
        const CPolyBone& bone = skeleton.GetBone(1);
        // The x offset is 1.5 × 0.079 at both load scales, while the bind height of 10 still
        // follows the load scale.
        test::ExpectNear(bone.GetWorldPosition(), {0.079f * 1.5f, 10 * scale, 0}, 1e-6f);
        EXPECT_NEAR(AngleBetween(bone.localRotation, TurnY(0.5f)), 0.0f, 1e-3f);
    }
}

// A leg: thigh at height 10, knee at 5, ankle at 0, and the leg IK at the ankle.
std::vector<mmd::SPMXBone> Leg(int32_t loopCount, float unitAngle, bool isKneeLimited)
{
    // Links run knee first, then thigh, and the IK bone's target is the ankle, bone 3.
    std::vector<mmd::SPMXBone> bones = {
        MakeBone("root", 0, 0, 0, -1), MakeBone("thigh", 0, 10, 0, 0), MakeBone("knee", 0, 5, 0, 1),
        MakeBone("ankle", 0, 0, 0, 2), MakeBone("legIK", 0, 0, 0, 0)};
    mmd::SPMXIKLink knee = MakeLink(2);
    // A limited knee may only turn about x, between -π and -0.01, so it can bend one way and never
    // fully straighten.
    if (isKneeLimited) knee = {2, true, {-kPi, 0, 0}, {-0.01f, 0, 0}};
    MakeIK(bones[4], 3, loopCount, unitAngle, {knee, MakeLink(1)});
    return bones;
}

// The solve stops turning a link once the cosine between effector and goal rounds to 1 in
// float, an angle of about 5e-4: with links 5 long that leaves the ankle a few thousandths
// short, never more.
TEST(PolySkeletonIK, ReachesReachableGoals)
{
    CPolySkeleton skeleton;
    Build(skeleton, Leg(40, 2.0f, false));
    // Every goal lies within 10 of the thigh at (0, 10, 0), the full reach of two links 5 long.
    const SVector3 goals[] = {{0, 2, 3}, {0, 5, -4}, {2, 3, 1}, {1, 6, 2}, {-3, 8, 0.5f}};
    for (const SVector3& goal : goals) {
        test::SVMDImage image;
        image.bones = {PoseKey("legIK", goal)};
        CPolyMotion motion;
        test::LoadMotion(motion, image, skeleton);
        skeleton.UpdatePose(&motion, 1.0f, {});
        EXPECT_LT(geometry::Distance(skeleton.GetBone(3).GetWorldPosition(), goal), 1e-2f);
        // The solve only turns links, so the thigh-to-knee length stays 5.
        EXPECT_NEAR(geometry::Distance(skeleton.GetBone(2).GetWorldPosition(),
                                       skeleton.GetBone(1).GetWorldPosition()),
                    5.0f, 1e-4f);
    }
}

TEST(PolySkeletonIK, GoalAlreadyReachedChangesNothing)
{
    CPolySkeleton skeleton;
    Build(skeleton, Leg(40, 2.0f, false));
    test::SVMDImage image;
    // The goal sits 0.00005 above the ankle's rest position, already within reach.
    image.bones = {PoseKey("legIK", {0, 0.00005f, 0})};
    CPolyMotion motion;
    test::LoadMotion(motion, image, skeleton);
    skeleton.UpdatePose(&motion, 1.0f, {});
    for (int bone : {1, 2}) {
        const SQuaternion& rotation = skeleton.GetBone(bone).localRotation;
        // Exact equality: a solve that turned even slightly would fail here.
        EXPECT_EQ(rotation.w, 1.0f);
        EXPECT_EQ(rotation.x, 0.0f);
    }
}

TEST(PolySkeletonIK, UnitAngleLimitsEachStepAndZeroMeansNoLimit)
{
    std::vector<mmd::SPMXBone> bones = {MakeBone("root", 0, 0, 0, -1), MakeBone("arm", 0, 0, 0, 0),
                                        MakeBone("hand", 1, 0, 0, 1), MakeBone("ik", 1, 0, 0, 0)};
    for (float unitAngle : {0.0f, 0.1f}) {
        // A single loop, so the one step taken shows whether the unit angle capped it.
        MakeIK(bones[3], 2, 1, unitAngle, {MakeLink(1)});
        CPolySkeleton skeleton;
        Build(skeleton, bones);
        test::SVMDImage image;
        image.bones = {PoseKey("ik", {-1, 1, 0})};  // the goal at (0, 1, 0)
        CPolyMotion motion;
        test::LoadMotion(motion, image, skeleton);
        skeleton.UpdatePose(&motion, 1.0f, {});
        SVector3 hand = skeleton.GetBone(2).GetWorldPosition();
        float turned = std::atan2(hand.y, hand.x);
        // Without a limit the hand turns the full quarter to reach the goal; with 0.1 it stops
        // after exactly 0.1.
        EXPECT_NEAR(turned, unitAngle == 0.0f ? kPi / 2.0f : 0.1f, 1e-5f)
            << "unit angle " << unitAngle;
    }
}

TEST(PolySkeletonIK, KneeLimitedToOneSideNeverBendsForwards)
{
    CPolySkeleton skeleton;
    Build(skeleton, Leg(40, 2.0f, true));
    int bent = 0;
    for (float z = -5.25f; z <= 5.25f; z += 1.5f) {  // never straight below the thigh
        for (float y = 0.5f; y <= 9.5f; y += 1.5f) {
            test::SVMDImage image;
            image.bones = {PoseKey("legIK", {0, y, z})};
            CPolyMotion motion;
            test::LoadMotion(motion, image, skeleton);
            skeleton.UpdatePose(&motion, 1.0f, {});
            geometry::SEulerAngles knee = geometry::DecomposeEulerXYZ(
                geometry::RotationMatrix(skeleton.GetBone(2).localRotation));
            // The knee stays at or below the -0.01 limit, with a small float tolerance, and never
            // turns about y or z.
            EXPECT_LE(knee.x, -0.01f + 1e-5f) << "goal " << y << ", " << z;
            EXPECT_NEAR(knee.y, 0.0f, 1e-5f);
            EXPECT_NEAR(knee.z, 0.0f, 1e-5f);
            if (knee.x < -0.1f) ++bent;
        }
    }
    // Counting goals where the knee bent by more than 0.1 shows the limit still lets the knee
    // bend.
    EXPECT_GT(bent, 10);  // the limit allows real bending, it does not freeze the knee
}

TEST(PolySkeletonIK, EnableTrackSwitchesTheSolveOffAndLoopCountIsBounded)
{
    // Unbounded loop count and no unit angle: the clamp is the only thing that ends the solve.
    std::vector<mmd::SPMXBone> bones = Leg(INT_MAX, 0.0f, true);
    CPolySkeleton skeleton;
    Build(skeleton, bones);
    test::SVMDImage image;
    image.bones = {PoseKey("legIK", {0, 30, 1})};  // out of reach: every round runs
    // An IK key at frame 1 switches "legIK" off.
    image.ikKeys.push_back({1, {{"legIK", false}}});
    image.morphs.push_back({"m", 10, 0.0f});
    CPolyMotion motion;
    test::LoadMotion(motion, image, skeleton);
    skeleton.UpdatePose(&motion, 1.0f, {});  // frame 0: enabled before the first key
    // Before the switch key the solve runs and turns the thigh.
    EXPECT_NE(skeleton.GetBone(1).localRotation.w, 1.0f);

    motion.SetTime(100.0);  // frame 3: switched off
    skeleton.UpdatePose(&motion, 1.0f, {});
    EXPECT_EQ(skeleton.GetBone(1).localRotation.w, 1.0f);
    // Switched off, both links stay at rest.
    EXPECT_EQ(skeleton.GetBone(2).localRotation.w, 1.0f);
}

TEST(PolySkeletonBlend, FadesFromTheOldPoseOverHalfASecond)
{
    std::vector<mmd::SPMXBone> bones = {MakeBone("root", 0, 0, 0, -1), MakeBone("a", 0, 1, 0, 0),
                                        MakeBone("b", 0, 2, 0, 1)};
    CPolySkeleton skeleton;
    Build(skeleton, bones);
    test::SVMDImage image;
    image.bones = {PoseKey("a", {2, 0, 0}, TurnY(1.0f))};
    CPolyMotion motion;
    test::LoadMotion(motion, image, skeleton);

    // The rest pose becomes the old pose that StartMotionBlend fades from.
    skeleton.UpdatePose(nullptr, 1.0f, {});
    skeleton.StartMotionBlend();
    skeleton.UpdatePose(&motion, 1.0f, {});
    // 250 of the half second puts the blend halfway: the key's x of 2 gives x = 1 and its turn of
    // 1 gives 0.5.
    skeleton.AdvanceMotionBlend(250.0f);
    ASSERT_TRUE(skeleton.IsBlending());
    const CPolyBone& a = skeleton.GetBone(1);
    test::ExpectNear(a.GetWorldPosition(), {1, 1, 0}, 1e-6f);
    SQuaternion halfway = geometry::QuaternionFromMatrix(a.worldMatrix);
    EXPECT_NEAR(AngleBetween(halfway, TurnY(0.5f)), 0.0f, 1e-3f);
    // The child follows its blended parent: a turn about y leaves its one-unit y offset in place,
    // so it sits at (1, 2, 0).
    test::ExpectNear(skeleton.GetBone(2).GetWorldPosition(), {1, 2, 0}, 1e-6f);

    skeleton.UpdatePose(&motion, 1.0f, {});
    // A second 250 completes the half second, so the blend ends and the pose is the motion's own.
    skeleton.AdvanceMotionBlend(250.0f);
    EXPECT_FALSE(skeleton.IsBlending());
    test::ExpectNear(a.GetWorldPosition(), {2, 1, 0}, 1e-6f);
}

}  // namespace
