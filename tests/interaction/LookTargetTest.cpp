// The look-at target on a small body: the speed limit, the neck's and head's limits, the two
// targets together, the return to the motion and models that lack the bones.
#include "BodyFixture.h"

#include "interaction/LookTarget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using geometry::SVector3;
using interaction::CLookTarget;
using namespace test;

constexpr double kTenMilliseconds = 10.0;
// 0.15 degrees per millisecond, and what float rounding may add to it.
constexpr float kMostDegreesIn10Ms = 1.5f;
constexpr float kRounding = 0.01f;

class LookTargetTest : public ::testing::Test {
protected:
    void SetUp() override { Build(BodyBones()); }
    void Build(const std::vector<mmd::SPMXBone>& bones)
    {
        ASSERT_TRUE(skeleton.BuildFromPMX(bones, 1.0f)) << skeleton.GetError();
        AnimationStep(skeleton);
    }
    // One frame: the animation step, then the target.
    void Frame(CLookTarget& target, const SVector3& point, double milliseconds = kTenMilliseconds)
    {
        AnimationStep(skeleton);
        target.Update(skeleton, point, milliseconds, identity);
    }
    void Frames(CLookTarget& target, const SVector3& point, int count)
    {
        for (int i = 0; i < count; ++i) Frame(target, point);
    }
    const CPolyBone& Head() const { return Bone(skeleton, "頭"); }
    const CPolyBone& Neck() const { return Bone(skeleton, "首"); }
    float HeadDegreesFrom(const SVector3& point) const
    {
        return DegreesBetween(Facing(Head()), point - EyePoint(Head()));
    }

    CPolySkeleton skeleton;
    geometry::SMatrix4 identity;
};

// However far the target, a 10 ms frame turns neither bone by more than 1.5 degrees; a larger
// turn is spread over the frames that follow until the head faces a target it can reach.
TEST_F(LookTargetTest, ATenMillisecondFrameTurnsABoneByAtMostOneAndAHalfDegrees)
{
    struct SCase {
        const char* name;
        SVector3 target;
        bool isReachable;
    } cases[] = {
        {"30 degrees to the right",
         {3.0f * std::sin(30 * kDegree), 1.55f, -3.0f * std::cos(30 * kDegree)},
         true},
        {"up and to the left", {-1.0f, 2.2f, -2.0f}, true},
        {"behind", {0.4f, 1.5f, 3.0f}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(BodyBones());
        CLookTarget target;
        target.SetEnabled(true);
        float largestTurn = 0.0f;
        for (int frame = 0; frame < 200; ++frame) {
            Frame(target, c.target);
            for (const CPolyBone* bone : {&Head(), &Neck()}) {
                const float turn =
                    AngleBetween(bone->previousRotation, bone->localRotation) / kDegree;
                EXPECT_LE(turn, kMostDegreesIn10Ms + kRounding) << "frame " << frame;
                largestTurn = std::max(largestTurn, turn);
            }
        }
        EXPECT_GT(largestTurn, kMostDegreesIn10Ms - kRounding);
        if (c.isReachable) {
            EXPECT_LT(HeadDegreesFrom(c.target), 0.5f);
        }
    }
}

// Far to the side the neck turns its 20 degrees and the head its 40 more.
TEST_F(LookTargetTest, NeckAndHeadStopAtTheirLimits)
{
    CLookTarget target;
    target.SetEnabled(true);
    Frames(target, {100.0f, 1.5f, 0.0f}, 200);
    const SVector3 neckFacing{std::sin(20 * kDegree), 0.0f, -std::cos(20 * kDegree)};
    const SVector3 headFacing{std::sin(60 * kDegree), 0.0f, -std::cos(60 * kDegree)};
    EXPECT_LT(DegreesBetween(Facing(Neck()), neckFacing), 0.1f);
    EXPECT_LT(DegreesBetween(Facing(Head()), headFacing), 0.1f);
}

// A target straight ahead of the neck's eye point gives the neck no turn at all; the head,
// whose eye point is higher, looks down to it.
TEST_F(LookTargetTest, ATargetStraightAheadOfTheEyePointGivesNoTurn)
{
    CLookTarget target;
    target.SetEnabled(true);
    const SVector3 point{0.0f, kNeckHeight + 0.05f, -3.0f};
    Frames(target, point, 100);
    const geometry::SQuaternion& neck = Neck().localRotation;
    EXPECT_EQ(neck.x, 0.0f);
    EXPECT_EQ(neck.y, 0.0f);
    EXPECT_EQ(neck.z, 0.0f);
    EXPECT_GT(AngleBetween(Head().localRotation, {}), 1.0f * kDegree);
    EXPECT_LT(HeadDegreesFrom(point), 0.1f);
}

// With both targets on, the controller's runs second and the head ends up facing it.
TEST_F(LookTargetTest, WithBothTargetsOnTheControllerWins)
{
    CLookTarget player;
    CLookTarget controller;
    player.SetEnabled(true);
    controller.SetEnabled(true);
    const SVector3 viewer{-1.0f, 1.6f, -2.0f};
    const SVector3 hand{0.6f, 1.3f, -1.5f};
    for (int frame = 0; frame < 200; ++frame) {
        AnimationStep(skeleton);
        player.Update(skeleton, viewer, kTenMilliseconds, identity);
        controller.Update(skeleton, hand, kTenMilliseconds, identity);
    }
    EXPECT_LT(HeadDegreesFrom(hand), 0.5f);
    EXPECT_GT(HeadDegreesFrom(viewer), 20.0f);
}

// Switched off, the bones go back to the motion's pose (here the bind pose) over two seconds and
// are then left alone; switched on again during the return, they aim again at once.
TEST_F(LookTargetTest, SwitchingOffReturnsOverTwoSecondsAndSwitchingOnAgainReAimsAtOnce)
{
    CLookTarget target;
    const SVector3 point{1.5f, 1.55f, -2.5f};
    target.SetEnabled(true);
    Frames(target, point, 100);
    ASSERT_LT(HeadDegreesFrom(point), 0.5f);
    const float aimed = AngleBetween(Head().localRotation, {});

    target.SetEnabled(false);
    EXPECT_TRUE(target.IsReturning());
    Frames(target, point, 50);
    const float halfWay = AngleBetween(Head().localRotation, {});
    EXPECT_LT(halfWay, aimed);
    EXPECT_GT(halfWay, 0.0f);

    target.SetEnabled(true);
    EXPECT_FALSE(target.IsReturning());
    float turned = halfWay;
    for (int frame = 0; frame < 5; ++frame) {
        Frame(target, point);
        const float now = AngleBetween(Head().localRotation, {});
        EXPECT_GT(now, turned) << "frame " << frame;
        turned = now;
    }
    Frames(target, point, 100);
    EXPECT_LT(HeadDegreesFrom(point), 0.5f);

    target.SetEnabled(false);
    Frames(target, point, 199);
    EXPECT_TRUE(target.IsReturning());
    Frame(target, point);
    EXPECT_FALSE(target.IsReturning());
    Frame(target, point);
    EXPECT_EQ(AngleBetween(Head().localRotation, {}), 0.0f);
    EXPECT_EQ(AngleBetween(Neck().localRotation, {}), 0.0f);
}

// Setting the state the target already has changes nothing: the return goes on.
TEST_F(LookTargetTest, SettingTheSameStateKeepsTheTransition)
{
    CLookTarget target;
    target.SetEnabled(true);
    Frames(target, {1.0f, 1.5f, -2.0f}, 20);
    target.SetEnabled(false);
    Frames(target, {1.0f, 1.5f, -2.0f}, 20);
    const double elapsed = target.GetElapsed();
    target.SetEnabled(false);
    EXPECT_TRUE(target.IsReturning());
    EXPECT_EQ(target.GetElapsed(), elapsed);
}

// A neck the user has posed by hand keeps its pose; the head still turns to the target.
TEST_F(LookTargetTest, AHandPosedBoneKeepsItsPose)
{
    CPolyBone& neck = skeleton.GetBone(skeleton.FindBoneIndex(Sjis("首")));
    const geometry::SQuaternion posed = geometry::RotationAxis({1.0f, 0.0f, 0.0f}, 15 * kDegree);
    neck.localRotation = posed;
    neck.isPoseLocked = 1;
    CLookTarget target;
    target.SetEnabled(true);
    const SVector3 point{1.0f, 1.5f, -2.0f};
    Frames(target, point, 200);
    EXPECT_EQ(AngleBetween(neck.localRotation, posed), 0.0f);
    EXPECT_LT(HeadDegreesFrom(point), 0.5f);
    target.SetEnabled(false);
    Frames(target, point, 50);
    EXPECT_EQ(AngleBetween(neck.localRotation, posed), 0.0f);
}

// Without a neck the head never turns; without a head the neck does not either.
TEST_F(LookTargetTest, AModelWithoutNeckOrHeadNeverTurns)
{
    for (const bool hasNeck : {false, true}) {
        SCOPED_TRACE(hasNeck ? "no head" : "no neck");
        Build(BodyBones(hasNeck, !hasNeck));
        CLookTarget target;
        target.SetEnabled(true);
        Frames(target, {1.0f, 1.5f, -1.0f}, 50);
        for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
            EXPECT_EQ(AngleBetween(skeleton.GetBone(i).localRotation, {}), 0.0f) << i;
        }
    }
}

}  // namespace
