// The close-eyes object on a small body: the distance at which the eyes close, the 750 ms
// closing and opening, and the return to the motion when switched off.
#include "BodyFixture.h"

#include "interaction/CloseEyes.h"

#include <gtest/gtest.h>

namespace {

using geometry::SVector3;
using interaction::CCloseEyes;
using namespace test;

constexpr double kTenMilliseconds = 10.0;
// The head bone's eye point: 5 cm above the bone.
const SVector3 kEyePoint{0.0f, kHeadHeight + 0.05f, 0.0f};

class CloseEyesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(skeleton.BuildFromPMX(BodyBones(), 1.0f));
        AnimationStep(skeleton);
        std::vector<mmd::SPMXMorph> records(2);
        records[0].name = Sjis("あ");
        records[1].name = Sjis("まばたき");
        for (auto& record : records) record.type = mmd::PMX_MORPH_VERTEX;
        ASSERT_TRUE(morphs.Build(records, 0, skeleton.GetBoneCount(), 0, 1.0f));
        weights.Attach(&morphs);
    }
    void TearDown() override { weights.Attach(nullptr); }
    void Frame(CCloseEyes& eyes, float distance, double milliseconds = kTenMilliseconds)
    {
        AnimationStep(skeleton);
        eyes.Update(skeleton, weights, kEyePoint + SVector3{0.0f, 0.0f, -distance}, milliseconds,
                    world);
    }
    float Weight(const char* utf8) const
    {
        for (const SMorphWeightEntry& entry : weights.GetWeightList()) {
            if (entry.name == Sjis(utf8)) return entry.weight;
        }
        ADD_FAILURE() << "no weight entry " << utf8;
        return -1.0f;
    }

    CPolySkeleton skeleton;
    CPolyMorphList morphs;
    CPolyMorphWeights weights;
    geometry::SMatrix4 world;
};

// Closer than 0.2 m the eyes close, at 0.2 m or more they stay open.
TEST_F(CloseEyesTest, TheEyesCloseCloserThanTwentyCentimetres)
{
    const struct {
        float distance;
        float closed;
    } cases[] = {{0.05f, 1.0f}, {0.19f, 1.0f}, {0.2f, 0.0f}, {0.5f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        CCloseEyes eyes;
        weights.SetMorphWeight(Sjis("まばたき"), 0.0f);
        eyes.SetEnabled(true);
        for (int frame = 0; frame < 100; ++frame) Frame(eyes, c.distance);
        EXPECT_EQ(Weight("まばたき"), c.closed);
        EXPECT_EQ(Weight("あ"), 0.0f);
    }
}

// The eyes close over 750 ms from the frame the face comes near, and open over 750 ms from
// the frame it moves away.
TEST_F(CloseEyesTest, ClosingAndOpeningTakeThreeQuartersOfASecond)
{
    CCloseEyes eyes;
    eyes.SetEnabled(true);
    Frame(eyes, 0.19f);
    EXPECT_TRUE(eyes.IsNear());
    EXPECT_EQ(Weight("まばたき"), 0.0f);
    for (int step = 1; step <= 80; ++step) {
        Frame(eyes, 0.19f);
        EXPECT_NEAR(Weight("まばたき"), std::min(step * 10.0f / 750.0f, 1.0f), 1e-5f) << step;
    }
    Frame(eyes, 0.2f);
    EXPECT_FALSE(eyes.IsNear());
    EXPECT_EQ(Weight("まばたき"), 1.0f);
    for (int step = 1; step <= 80; ++step) {
        Frame(eyes, 0.2f);
        EXPECT_NEAR(Weight("まばたき"), std::max(1.0f - step * 10.0f / 750.0f, 0.0f), 1e-5f)
            << step;
    }
}

// Switched off with the eyes closed, the blink returns to the motion's weight within 750 ms;
// then the weight list holds 0 and the object writes nothing more.
TEST_F(CloseEyesTest, SwitchedOffTheBlinkGoesBackToTheMotion)
{
    CCloseEyes eyes;
    eyes.SetEnabled(true);
    for (int frame = 0; frame < 100; ++frame) Frame(eyes, 0.1f);
    ASSERT_EQ(Weight("まばたき"), 1.0f);
    eyes.SetEnabled(false);
    for (int frame = 0; frame < 37; ++frame) Frame(eyes, 0.1f);
    EXPECT_NEAR(Weight("まばたき"), 1.0f - 370.0f / 750.0f, 1e-5f);
    for (int frame = 0; frame < 38; ++frame) Frame(eyes, 0.1f);
    EXPECT_FALSE(eyes.IsTransitioning());
    EXPECT_EQ(Weight("まばたき"), 0.0f);
    weights.SetMorphWeight(Sjis("まばたき"), 0.3f);
    Frame(eyes, 0.1f);
    EXPECT_EQ(Weight("まばたき"), 0.3f);
}

// Switched on with the face far away, the object has nothing to give and a blink weight set by
// hand stays; once the eyes have closed and opened again, the list holds 0.
TEST_F(CloseEyesTest, FarAwayAHandSetBlinkWeightStays)
{
    CCloseEyes eyes;
    eyes.SetEnabled(true);
    weights.SetMorphWeight(Sjis("まばたき"), 0.5f);
    for (int frame = 0; frame < 100; ++frame) Frame(eyes, 1.0f);
    EXPECT_EQ(Weight("まばたき"), 0.5f);
    for (int frame = 0; frame < 100; ++frame) Frame(eyes, 0.1f);
    EXPECT_EQ(Weight("まばたき"), 1.0f);
    for (int frame = 0; frame < 100; ++frame) Frame(eyes, 1.0f);
    EXPECT_EQ(Weight("まばたき"), 0.0f);
}

// Without a head bone there is no eye point and nothing is written.
TEST_F(CloseEyesTest, AModelWithoutAHeadNeverClosesItsEyes)
{
    ASSERT_TRUE(skeleton.BuildFromPMX(BodyBones(true, false), 1.0f));
    CCloseEyes eyes;
    eyes.SetEnabled(true);
    weights.SetMorphWeight(Sjis("まばたき"), 0.25f);
    for (int frame = 0; frame < 100; ++frame) Frame(eyes, 0.0f);
    EXPECT_EQ(Weight("まばたき"), 0.25f);
}

}  // namespace
