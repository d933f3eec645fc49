#include "leapmotion/XrHandJoints.h"

#include "leapmotion/LeapMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using leapmotion::CLeapHand;
using leapmotion::CLeapMotion;
using leapmotion::SXrHandJoints;

namespace {

// A right hand held out in front (fingers along −z of the tracker frame), palm down; each long
// finger's last two bones turn down by `curl` (a quarter turn is a curled finger).
SXrHandJoints Hand(float curl)
{
    SXrHandJoints joints;
    joints.positions[0] = {0.0f, 0.0f, -0.30f};  // palm
    joints.positions[1] = {0.0f, 0.0f, -0.25f};  // wrist
    // Thumb: metacarpal, proximal, distal, tip, out to the left and forward.
    for (int j = 0; j < 4; ++j) {
        joints.positions[2 + j] = {-0.03f - 0.02f * j, 0.0f, -0.26f - 0.02f * j};
    }
    for (int f = 0; f < 4; ++f) {
        const float x = -0.015f + 0.01f * f;
        const int first = 6 + 5 * f;
        joints.positions[first] = {x, 0.0f, -0.26f};      // metacarpal
        joints.positions[first + 1] = {x, 0.0f, -0.33f};  // proximal
        joints.positions[first + 2] = {x, 0.0f, -0.37f};  // intermediate
        // The distal bone and the tip turn down about x by `curl`.
        const float down = std::sin(curl);
        const float ahead = std::cos(curl);
        joints.positions[first + 3] = {x, -0.025f * down, -0.37f - 0.025f * ahead};
        joints.positions[first + 4] = {x, -0.045f * down, -0.37f - 0.045f * ahead};
    }
    return joints;
}

}  // namespace

TEST(XrHandJointsTest, TheRuntimesJointsMakeFingersThatTheRulesRead)
{
    const CLeapHand open = CLeapMotion::ConvertHand(leapmotion::ToTrackedHand(Hand(0.0f)), false);
    EXPECT_TRUE(open.HasAllFingers());
    EXPECT_FALSE(open.MakesFist());
    EXPECT_TRUE(open.fingers[CLeapHand::kIndex].IsStraight());
    // Millimetres in, scene metres out: the palm 30 cm ahead of the tracker.
    EXPECT_NEAR(open.palmVectors[CLeapHand::kPalmPosition].z, 0.30f, 1e-5f);
    // The index finger runs from its metacarpal joint to its tip.
    const leapmotion::CLeapFinger& index = open.fingers[CLeapHand::kIndex];
    EXPECT_NEAR(index.bones[0].previousJoint.z, 0.26f, 1e-5f);
    EXPECT_NEAR(index.bones[3].nextJoint.z, 0.37f + 0.045f, 1e-5f);
    // The thumb's metacarpal has no length: it starts and ends at the thumb's root.
    const leapmotion::CLeapBone& thumbRoot = open.fingers[CLeapHand::kThumb].bones[0];
    EXPECT_EQ(geometry::Distance(thumbRoot.previousJoint, thumbRoot.nextJoint), 0.0f);

    const CLeapHand fist =
        CLeapMotion::ConvertHand(leapmotion::ToTrackedHand(Hand(1.5707964f)), false);
    EXPECT_TRUE(fist.MakesFist());
    EXPECT_TRUE(fist.fingers[CLeapHand::kMiddle].IsBent());
}
