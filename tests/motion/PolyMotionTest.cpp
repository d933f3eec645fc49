// Motion playback over crafted VMD images: time and looping, Bezier interpolation, morph
// weights, IK enable and the camera track.
#include "motion/PolyMotion.h"

#include "VMDImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace {

using test::SVMDImage;
using test::SVMDImageBoneKey;

constexpr float kPi = 3.14159265358979f;

CPolyMotion& LoadImage(CPolyMotion& motion, const SVMDImage& image, bool isLooping,
                       const std::vector<std::string>& boneNames = {})
{
    std::vector<uint8_t> bytes = image.Build();
    EXPECT_TRUE(motion.LoadFromMemory(bytes.data(), bytes.size(), isLooping, boneNames))
        << motion.GetError();
    return motion;
}

SVMDImageBoneKey Key(const std::string& name, uint32_t frame, float x, float y, float z)
{
    SVMDImageBoneKey key;
    key.name = name;
    key.frame = frame;
    key.position[0] = x;
    key.position[1] = y;
    key.position[2] = z;
    for (int channel = 0; channel < 4; ++channel)
        test::SetBoneCurve(key.interpolation, channel, 20, 20, 107, 107);
    return key;
}

// A motion whose last frame is `lastFrame`, through one morph key there.
SVMDImage MotionEndingAt(uint32_t lastFrame)
{
    SVMDImage image;
    image.morphs.push_back({"m", lastFrame, 0.0f});
    return image;
}

struct STimeCase {
    uint32_t lastFrame;
    bool isLooping;
    double milliseconds;
    float frame;
};

TEST(PolyMotionTime, FrameFollowsTimeWithLoopingAndClamping)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const STimeCase cases[] = {
        {300, true, 10500.0, 15.0f},    // 10000 ms long: wraps once
        {300, false, 10500.0, 300.0f},  // held at the end
        {300, true, 10000.0, 300.0f},   // the end itself is not wrapped
        {300, true, 20000.0, 300.0f},   // whole lengths come back to the end
        {300, true, 1234.0, 37.02f},    // 1 s * 30 + 234 ms * 0.03
        {300, true, -50.0, 0.0f},      {300, true, kNaN, 0.0f},
        {0, true, 5000.0, 0.0f},  // no length: always frame 0
        {1, true, 50.0, 0.51f},   // 33 ms long (truncated): 50 - 33 = 17 ms
    };
    for (const STimeCase& c : cases) {
        CPolyMotion motion;
        LoadImage(motion, MotionEndingAt(c.lastFrame), c.isLooping);
        motion.SetTime(c.milliseconds);
        EXPECT_NEAR(motion.GetFrame(), c.frame, 1e-3f)
            << "last frame " << c.lastFrame << ", looping " << c.isLooping << ", time "
            << c.milliseconds;
    }
}

// Last frames whose length in milliseconds passes 2^32: 4294968 * 1000 would wrap to 704
// (23 ms) in 32 bits, and 2^29 * 1000 to 0, which made the looping subtraction endless.
TEST(PolyMotionTime, LengthBeyondThirtyTwoBitsNeitherWrapsNorHangs)
{
    CPolyMotion motion;
    LoadImage(motion, MotionEndingAt(4294968), false);
    motion.SetTime(1000000.0);
    EXPECT_FLOAT_EQ(motion.GetFrame(), 30000.0f);

    const uint32_t lastFrames[] = {536870912u, 4294967295u};
    for (uint32_t lastFrame : lastFrames) {
        CPolyMotion looping;
        LoadImage(looping, MotionEndingAt(lastFrame), true);
        looping.SetTime(1e300);
        EXPECT_GE(looping.GetFrame(), 0.0f);
        EXPECT_LE(looping.GetFrame(), static_cast<float>(lastFrame));
        looping.SetTime(1000.0);
        EXPECT_FLOAT_EQ(looping.GetFrame(), 30.0f);
    }
}

TEST(PolyMotionTime, FarOffTimeOnShortLoopEndsAtOnce)
{
    CPolyMotion motion;
    LoadImage(motion, MotionEndingAt(3), true);  // 100 ms long
    motion.SetTime(1e15 + 50.0);
    EXPECT_NEAR(motion.GetFrame(), 1.5f, 1e-3f);
}

TEST(PolyMotionBezier, BisectionFollowsTheCurve)
{
    // Reference solution in double precision, bisected to the end (x of the curve rises
    // monotonically for control points within 0-1).
    auto reference = [](double u, double x1, double y1, double x2, double y2) {
        auto cubic = [](double s, double p1, double p2) {
            return 3 * (1 - s) * (1 - s) * s * p1 + 3 * (1 - s) * s * s * p2 + s * s * s;
        };
        double lower = 0.0, upper = 1.0;
        for (int i = 0; i < 60; ++i) {
            double middle = (lower + upper) / 2;
            (cubic(middle, x1, x2) < u ? lower : upper) = middle;
        }
        return cubic((lower + upper) / 2, y1, y2);
    };
    const float curves[][4] = {{0.2f, 0.2f, 0.8f, 0.8f},
                               {0.5f, 0.0f, 0.5f, 1.0f},
                               {1.0f, 0.0f, 0.0f, 1.0f},
                               {0.1f, 0.9f, 0.3f, 0.95f}};
    for (const auto& c : curves) {
        for (float u = 0.0f; u <= 1.0f; u += 0.125f) {
            EXPECT_NEAR(CPolyMotion::EvaluateBezier(u, c[0], c[1], c[2], c[3]),
                        reference(u, c[0], c[1], c[2], c[3]), 2e-4)
                << "u " << u << " curve " << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
        }
    }
    EXPECT_FLOAT_EQ(CPolyMotion::EvaluateBezier(0.5f, 0.2f, 0.2f, 0.8f, 0.8f), 0.5f);
}

TEST(PolyMotionBonePose, KeysAreSearchedAndInterpolated)
{
    SVMDImage image;
    image.bones.push_back(Key("late", 20, 1, 1, 1));
    image.bones.push_back(Key("b", 11, 2, 4, -6));  // stored out of order
    image.bones.push_back(Key("b", 10, 0, 0, 0));
    CPolyMotion motion;
    LoadImage(motion, image, false);
    SBonePose pose;

    EXPECT_FALSE(motion.GetBonePose(0, 19.9f, pose));  // before the first key: rest pose
    ASSERT_TRUE(motion.GetBonePose(0, 20.0f, pose));
    EXPECT_FLOAT_EQ(pose.position.x, 1.0f);

    ASSERT_TRUE(motion.GetBonePose(1, 10.5f, pose));  // linear curves: the midpoint
    EXPECT_NEAR(pose.position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(pose.position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(pose.position.z, -3.0f, 1e-5f);
    ASSERT_TRUE(motion.GetBonePose(1, 10.0f, pose));
    EXPECT_FLOAT_EQ(pose.position.y, 0.0f);
    ASSERT_TRUE(motion.GetBonePose(1, 500.0f, pose));  // after the last key: the last key
    EXPECT_FLOAT_EQ(pose.position.y, 4.0f);
    EXPECT_FALSE(motion.GetBonePose(1, 9.0f, pose));
    EXPECT_FALSE(motion.GetBonePose(2, 10.0f, pose));  // no such name number
}

// Each channel takes its own curve from the next key's block: X eased, Y linear, rotation
// eased the other way.
TEST(PolyMotionBonePose, ChannelsUseTheirOwnCurves)
{
    SVMDImage image;
    SVMDImageBoneKey first = Key("b", 0, 0, 0, 0);
    SVMDImageBoneKey second = Key("b", 10, 10, 10, 10);
    float half = std::sqrt(0.5f);
    second.rotation[0] = 0;
    second.rotation[1] = half;  // 90 degrees about Y
    second.rotation[2] = 0;
    second.rotation[3] = half;
    test::SetBoneCurve(second.interpolation, 0, 127, 0, 127, 0);  // slow start
    test::SetBoneCurve(second.interpolation, 3, 0, 127, 0, 127);  // fast start
    image.bones = {first, second};
    CPolyMotion motion;
    LoadImage(motion, image, false);

    SBonePose pose;
    ASSERT_TRUE(motion.GetBonePose(0, 5.0f, pose));
    float slow = 10.0f * CPolyMotion::EvaluateBezier(0.5f, 1, 0, 1, 0);
    float fast = CPolyMotion::EvaluateBezier(0.5f, 0, 1, 0, 1);
    EXPECT_NEAR(pose.position.x, slow, 1e-4f);
    EXPECT_LT(pose.position.x, 2.0f);
    EXPECT_NEAR(pose.position.y, 5.0f, 1e-4f);
    EXPECT_NEAR(pose.position.z, 5.0f, 1e-4f);
    float angle = 2.0f * std::atan2(pose.rotation.y, pose.rotation.w);
    EXPECT_NEAR(angle, fast * kPi / 2.0f, 1e-4f);
    EXPECT_GT(angle, kPi / 4.0f);
}

TEST(PolyMotionMorphs, WeightsAreReportedBetweenNonZeroKeys)
{
    SVMDImage image;
    image.morphs = {{"zero", 0, 0.0f},   {"zero", 100, 0.0f}, {"rise", 0, 0.0f},
                    {"rise", 100, 1.0f}, {"late", 60, 0.7f},  {"held", 10, 0.25f}};
    CPolyMotion motion;
    LoadImage(motion, image, false);

    auto weightsAt = [&](double milliseconds) {
        motion.SetTime(milliseconds);
        std::map<std::string, float> weights;
        for (const SMorphWeight& entry : motion.GetMorphWeights())
            weights[entry.name] = entry.weight;
        return weights;
    };
    auto atFifty = weightsAt(50.0 * 1000.0 / 30.0);
    EXPECT_EQ(atFifty.count("zero"), 0u);
    EXPECT_EQ(atFifty.count("late"), 0u);  // before its first key
    EXPECT_NEAR(atFifty.at("rise"), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(atFifty.at("held"), 0.25f);  // after its last key
    // Without looping the time stops at the length truncated to whole milliseconds (3333 ms),
    // just short of frame 100.
    auto atEnd = weightsAt(1e6);
    EXPECT_NEAR(atEnd.at("rise"), 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(atEnd.at("late"), 0.7f);
}

TEST(PolyMotionIK, EnableTrackSwitchesFromItsKeyOn)
{
    SVMDImage image = MotionEndingAt(30);
    image.ikKeys.push_back({10, {{"leg", false}}});
    image.ikKeys.push_back({20, {{"leg", true}, {"toe", false}}});
    CPolyMotion motion;
    LoadImage(motion, image, false, {"other", "leg", "toe"});

    const std::pair<float, bool> legCases[] = {
        {0, true}, {9, true}, {10, false}, {19, false}, {20, true}};
    for (auto [frame, isEnabled] : legCases) {
        motion.SetTime(frame * 1000.0 / 30.0 + 1.0);
        EXPECT_EQ(motion.IsIKEnabled(1), isEnabled) << "frame " << frame;
        EXPECT_TRUE(motion.IsIKEnabled(0));  // no track
    }
    motion.SetTime(25.0 * 1000.0 / 30.0);
    EXPECT_FALSE(motion.IsIKEnabled(2));
    EXPECT_TRUE(motion.IsIKEnabled(7));  // not a bound bone
}

TEST(PolyMotionBinding, BonesBindByExactName)
{
    SVMDImage image;
    image.bones = {Key("arm", 0, 1, 0, 0), Key("Arm", 0, 2, 0, 0)};
    CPolyMotion motion;
    LoadImage(motion, image, false, {"leg", "Arm", "arm"});
    EXPECT_EQ(motion.GetBoneBinding(0), -1);
    EXPECT_EQ(motion.GetBoneBinding(1), 1);
    EXPECT_EQ(motion.GetBoneBinding(2), 0);
    SBonePose pose;
    ASSERT_TRUE(motion.GetBoundBonePose(1, pose));
    EXPECT_FLOAT_EQ(pose.position.x, 2.0f);
    EXPECT_FALSE(motion.GetBoundBonePose(0, pose));
}

TEST(PolyMotionCamera, EyeIsTargetPlusTurnedDistance)
{
    SVMDImage image;
    test::SVMDImageCameraKey first;
    first.frame = 10;
    first.distance = -10.0f;
    first.position[1] = 10.0f;
    first.viewAngle = 30;
    for (int i = 0; i < 24; i += 4) {  // linear curves: x1, x2, y1, y2
        first.interpolation[i] = 20;
        first.interpolation[i + 1] = 107;
        first.interpolation[i + 2] = 20;
        first.interpolation[i + 3] = 107;
    }
    test::SVMDImageCameraKey second = first;
    second.frame = 20;
    second.rotation[1] = kPi / 2.0f;  // turned about Y
    second.viewAngle = 50;
    image.cameras = {second, first};
    image.morphs.push_back({"m", 30, 0.0f});  // runs on past the last camera key
    CPolyMotion motion;
    LoadImage(motion, image, false);

    SCameraPose pose;
    motion.SetTime(5.0 * 1000.0 / 30.0);
    EXPECT_FALSE(motion.GetCameraPose(pose));

    motion.SetTime(10.0 * 1000.0 / 30.0 + 0.001);
    ASSERT_TRUE(motion.GetCameraPose(pose));
    EXPECT_NEAR(pose.eye.x, 0.0f, 1e-4f);
    EXPECT_NEAR(pose.eye.y, 0.79f, 1e-4f);
    EXPECT_NEAR(pose.eye.z, -0.79f, 1e-4f);
    EXPECT_NEAR(pose.viewAngle, 60.0f, 1e-2f);

    // At the last key the stored Y angle pi/2 becomes Ry(-pi/2), whose third row is (-1, 0, 0):
    // the arm (0, 0, -0.79) turns to (0.79, 0, 0).
    motion.SetTime(20.0 * 1000.0 / 30.0 + 1.0);
    ASSERT_TRUE(motion.GetCameraPose(pose));
    EXPECT_NEAR(pose.eye.x, 0.79f, 1e-5f);
    EXPECT_NEAR(pose.eye.y, 0.79f, 1e-5f);
    EXPECT_NEAR(pose.eye.z, 0.0f, 1e-5f);
    EXPECT_NEAR(pose.viewAngle, 100.0f, 1e-3f);

    motion.SetTime(500.0);
    ASSERT_TRUE(motion.GetCameraPose(pose));
    EXPECT_NEAR(pose.viewAngle, 80.0f, 1e-3f);
    EXPECT_NEAR(geometry::Length(pose.eye - geometry::SVector3{0, 0.79f, 0}), 0.79f, 1e-5f);
}

TEST(PolyMotionLoad, DamagedDataFailsAndLeavesNothing)
{
    SVMDImage image;
    image.bones = {Key("b", 5, 1, 0, 0)};
    std::vector<uint8_t> bytes = image.Build();
    CPolyMotion motion;
    ASSERT_TRUE(motion.LoadFromMemory(bytes.data(), bytes.size(), true, {"b"}));
    bytes.resize(60);  // inside the bone keys
    EXPECT_FALSE(motion.LoadFromMemory(bytes.data(), bytes.size(), true, {"b"}));
    EXPECT_FALSE(motion.GetError().empty());
    EXPECT_FALSE(motion.HasFrames());
    EXPECT_EQ(motion.GetBoneBinding(0), -1);
    EXPECT_FALSE(motion.IsPlaying());
}

}  // namespace
