#include "leapmotion/HandCollisionDetection.h"

#include "HandPoses.h"
#include "leapmotion/LeapMotion.h"

#include <gtest/gtest.h>

using leapmotion::CHandCollisionDetection;
using leapmotion::CLeapHand;
using leapmotion::CLeapMotion;

namespace {

// A probe at the origin looking along +z with a 90-degree square view (clip x = x, y = y,
// w = z); its 8 × 8 image holds 0.5 everywhere, times the depth scale 2: a wall 1 m ahead.
CHandCollisionDetection WallProbe()
{
    geometry::SMatrix4 projection;
    projection.m[2][3] = 1.0f;
    projection.m[3][3] = 0.0f;
    CHandCollisionDetection probe;
    probe.SetProbe(8, 8, std::vector<float>(64, 0.5f), geometry::SMatrix4{}, projection, 2.0f,
                   {0.0f, 0.0f, 1.0f});
    return probe;
}

// An open hand, its joints within a few centimetres of the tracker's origin, moved by `at`.
geometry::SVector3 Push(const CHandCollisionDetection& probe, const geometry::SVector3& at,
                        int& contacts)
{
    const CLeapHand hand = CLeapMotion::ConvertHand(
        handposes::MakeHand(false, {0.0f, 0.0f, 0.0f}, handposes::EShape::kOpen), false);
    return probe.Test(hand, {at, {}, {}}, contacts);
}

}  // namespace

TEST(HandCollisionDetectionTest, JointsBehindTheSurfaceArePushedBackByTheDeepest)
{
    const CHandCollisionDetection probe = WallProbe();
    int contacts = 0;
    // 20 cm into the wall: every joint of the five fingers' four bones, both ends.
    const geometry::SVector3 push = Push(probe, {0.0f, 0.0f, 1.2f}, contacts);
    EXPECT_EQ(contacts, 40);
    EXPECT_NEAR(push.z, -0.2f, 1e-5f);
    EXPECT_EQ(push.x, 0.0f);
    // In front of the wall nothing touches.
    EXPECT_EQ(geometry::Length(Push(probe, {0.0f, 0.0f, 0.8f}, contacts)), 0.0f);
    EXPECT_EQ(contacts, 0);
}

TEST(HandCollisionDetectionTest, AJointOutsideTheProbeImageMakesNoContact)
{
    const CHandCollisionDetection probe = WallProbe();
    int contacts = 0;
    // Far to the side (x / z well past 1) and behind the probe's eye: outside the image.
    for (const geometry::SVector3 at :
         {geometry::SVector3{5.0f, 0.0f, 1.2f}, geometry::SVector3{0.0f, -5.0f, 1.2f},
          geometry::SVector3{0.0f, 0.0f, -1.2f}}) {
        EXPECT_EQ(geometry::Length(Push(probe, at, contacts)), 0.0f);
        EXPECT_EQ(contacts, 0);
    }
    // Where the probe saw nothing (depth 0) there is nothing to be behind.
    CHandCollisionDetection empty;
    geometry::SMatrix4 projection;
    projection.m[2][3] = 1.0f;
    projection.m[3][3] = 0.0f;
    empty.SetProbe(8, 8, std::vector<float>(64, 0.0f), {}, projection, 2.0f, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(geometry::Length(Push(empty, {0.0f, 0.0f, 1.2f}, contacts)), 0.0f);
    EXPECT_EQ(contacts, 0);
    // An image that does not match its size is no image at all.
    CHandCollisionDetection broken;
    broken.SetProbe(8, 8, std::vector<float>(10, 0.5f), {}, {}, 2.0f, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(geometry::Length(Push(broken, {0.0f, 0.0f, 1.2f}, contacts)), 0.0f);
}
