// Gene as the player body: the head from a headset pose, the arm reaching for a wrist target,
// and the rest pose while a hand is not tracked.
#include "character/PlayerBody.h"

#include "bullet/Bullet.h"
#include "character/Character.h"

#include "GLFixture.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr const char* kLeftArm = "\x8D\xB6\x98\x72";                // 左腕
constexpr const char* kLeftArmTwist = "\x8D\xB6\x98\x72\x9D\x80";   // 左腕捩
constexpr const char* kLeftHandTwist = "\x8D\xB6\x8E\xE8\x9D\x80";  // 左手捩
constexpr const char* kLeftElbow = "\x8D\xB6\x82\xD0\x82\xB6";      // 左ひじ

bool IsIdentity(const geometry::SQuaternion& q)
{
    return std::abs(q.x) < 1e-6f && std::abs(q.y) < 1e-6f && std::abs(q.z) < 1e-6f;
}

class CPlayerBodyTest : public test::CGLFixture {
protected:
    void SetUp() override
    {
        test::CGLFixture::SetUp();
        ASSERT_TRUE(world.Create());
        ASSERT_TRUE(
            gene.LoadModel(test::TestDataInternalPath("gene/Gene_light.pmx"), true, false, Graph()))
            << gene.GetErrorText();
    }

    CPolySkeleton& Skeleton() { return gene.GetModel().GetSkeleton(); }
    const SPlayerArmSetting& Left() { return gene.GetPlayerBodySetting().left; }

    bullet::CBullet world;
    CCharacter gene{world, true};
    CPlayerBody body{gene};
};

TEST_F(CPlayerBodyTest, ArmReachesWithoutTurningTwistBonesAndRestsWhenUntracked)
{
    ASSERT_NE(Skeleton().FindBone(kLeftArmTwist), nullptr);
    ASSERT_TRUE(Skeleton().FindBone(kLeftArmTwist)->hasUserLimits);
    const CPolyBone& wrist = *Skeleton().FindBone(Left().wristBoneName);
    const CPolyBone& shoulder = *Skeleton().FindBone(kLeftArm);
    // A point in front of the chest, within reach.
    const geometry::SVector3 target =
        shoulder.GetWorldPosition() + geometry::SVector3{0.1f, -0.25f, -0.25f};
    const float before = geometry::Distance(wrist.GetWorldPosition(), target);

    SPlayerHand hand;
    hand.wristTarget = target;
    body.UpdateHand(Left(), &hand, true);
    EXPECT_LT(geometry::Distance(wrist.GetWorldPosition(), target), before * 0.5f);
    EXPECT_TRUE(IsIdentity(Skeleton().FindBone(kLeftArmTwist)->localRotation));
    EXPECT_TRUE(IsIdentity(Skeleton().FindBone(kLeftHandTwist)->localRotation));
    EXPECT_FALSE(IsIdentity(Skeleton().FindBone(kLeftElbow)->localRotation) &&
                 IsIdentity(shoulder.localRotation));

    // The solve may turn every bone up to six above the wrist; here the last is the upper
    // body, which the reset must bring back too.
    const char* upperBody2 = "\x8F\xE3\x94\xBC\x90\x67\x32";  // 上半身2
    ASSERT_FALSE(IsIdentity(Skeleton().FindBone(upperBody2)->localRotation));
    body.UpdateHand(Left(), nullptr, true);
    for (const char* name : {kLeftArm, kLeftElbow, kLeftArmTwist, upperBody2}) {
        EXPECT_TRUE(IsIdentity(Skeleton().FindBone(name)->localRotation)) << name;
    }
    EXPECT_NEAR(geometry::Distance(wrist.GetWorldPosition(), wrist.bindPosition), 0.0f, 1e-5f);
}

TEST_F(CPlayerBodyTest, EyesGoToTheHeadsetAndTheHeadTurnsMirrored)
{
    SPlayerHeadPose head;
    head.isValid = true;
    head.position = {0.5f, 1.6f, -1.0f};
    head.orientation =
        geometry::RotationAxis(geometry::Normalize(geometry::SVector3{1.0f, 1.0f, 0.0f}), 0.4f);
    SPlayerView view;
    ASSERT_TRUE(body.UpdateHead(head, view));
    EXPECT_FALSE(view.hasViewPoint);
    const CPolyBone& headBone = *Skeleton().FindBone("\x93\xAA");
    EXPECT_FLOAT_EQ(headBone.localRotation.x, -head.orientation.x);
    EXPECT_FLOAT_EQ(headBone.localRotation.y, head.orientation.y);

    // Without a pose the view goes to the body's eyes, which are where the headset was.
    SPlayerView still;
    ASSERT_TRUE(body.UpdateHead({}, still));
    ASSERT_TRUE(still.hasViewPoint);
    EXPECT_NEAR(geometry::Distance(still.viewPoint, head.position), 0.0f, 1e-5f);
    // The view looks the other way from the body's face.
    EXPECT_NEAR(std::abs(still.orientation.y), 1.0f, 1e-6f);
}

TEST_F(CPlayerBodyTest, BoneWorldRotationIsReachedThroughItsParent)
{
    const int elbow = Skeleton().FindBoneIndex(kLeftElbow);
    ASSERT_GE(elbow, 0);
    Skeleton().FindBone(kLeftArm)->localRotation = geometry::RotationAxis({0, 0, 1}, 0.7f);
    Skeleton().UpdateWorldMatrices();
    const geometry::SQuaternion wanted = geometry::RotationAxis({0, 1, 0}, 0.5f);
    Skeleton().GetBone(elbow).hasLocalAxes = false;
    body.SetBoneWorldRotation(elbow, wanted, false);
    const geometry::SQuaternion world =
        geometry::QuaternionFromMatrix(Skeleton().GetBone(elbow).worldMatrix);
    EXPECT_NEAR(std::abs(geometry::Dot(world, wanted)), 1.0f, 1e-5f);
}

}  // namespace
