/*
 * Tests the volume curve of a voice: Build cuts mono samples into windows of 50 ms and keeps each
 * full window's mean absolute sample, GetLoudness interpolates between neighbouring windows by
 * time, and GetMouthOpening turns a loudness into an opening from 0 to 1. The Windows helper
 * writes 50 samples per level, so at 1000 samples per second each level fills exactly one window.
 */
#include "charaai/LipSyncVolume.h"

#include <gtest/gtest.h>

#include <vector>

namespace charaai {
namespace {

// 1000 samples per second: windows of 50 samples.
std::vector<int16_t> Windows(const std::vector<int16_t>& levels, bool alternateSign = true)
{
    // With alternating signs the plain mean of a window is 0 while its mean absolute sample is the
    // level, so only the absolute mean passes.
    std::vector<int16_t> samples;
    for (int16_t level : levels) {
        for (int i = 0; i < 50; ++i) {
            samples.push_back(alternateSign && i % 2 != 0 ? static_cast<int16_t>(-level) : level);
        }
    }
    return samples;
}

TEST(LipSyncVolumeTest, TheCurveHoldsTheMeanAbsoluteSampleOfEveryFullWindow)
{
    CLipSyncVolume volume;
    std::vector<int16_t> samples = Windows({100, 2000, 32767});
    // 49 more samples are one short of a window and add nothing to the curve.
    samples.resize(samples.size() + 49, 30000);  // not a full window
    ASSERT_TRUE(volume.Build(1, 1000, samples));
    EXPECT_EQ(volume.GetCurve(), (std::vector<int16_t>{100, 2000, 32767}));
    // -32768 has no positive twin in 16 bits; the mean stays within them.
    ASSERT_TRUE(volume.Build(1, 1000, std::vector<int16_t>(50, -32768)));
    EXPECT_EQ(volume.GetCurve(), (std::vector<int16_t>{32767}));
}

TEST(LipSyncVolumeTest, VoicesWithMoreChannelsOrNoFullWindowGetNoCurve)
{
    CLipSyncVolume volume;
    EXPECT_FALSE(volume.Build(2, 1000, Windows({1000, 1000, 1000, 1000})));
    EXPECT_TRUE(volume.IsEmpty());
    EXPECT_EQ(volume.GetLoudness(10), 0);
    EXPECT_FALSE(volume.Build(1, 1000, std::vector<int16_t>(49, 1000)));
    // At 10 samples a second a 50 ms window holds 0 samples, so no curve can be built.
    EXPECT_FALSE(volume.Build(1, 10, std::vector<int16_t>(100, 1000)));  // a window of 0 samples
}

TEST(LipSyncVolumeTest, TheLoudnessIsInterpolatedTowardsTheNextWindow)
{
    CLipSyncVolume volume;
    // At 25 ms the loudness is halfway from 1000 to 3000, giving 2000; at 60 ms it is a fifth of
    // the way from 3000 to 2000, giving 2800; at 125 ms the last window goes halfway back towards
    // the first, 2000 to 1000, giving 1500.
    ASSERT_TRUE(volume.Build(1, 1000, Windows({1000, 3000, 2000}, false)));
    const struct {
        uint64_t milliseconds;
        int32_t loudness;
    } cases[] = {
        {0, 1000},  {25, 2000},  {50, 3000},
        {60, 2800}, {125, 1500},  // the last window leans towards the first
        {150, 0},                 // past the curve
    };
    for (const auto& c : cases) {
        EXPECT_EQ(volume.GetLoudness(c.milliseconds), c.loudness) << c.milliseconds;
    }
}

TEST(LipSyncVolumeTest, ALoudnessOf16384OrMoreOpensTheMouthFully)
{
    // The opening is the loudness over 16384, capped at 1: 8192 gives 0.5.
    EXPECT_FLOAT_EQ(CLipSyncVolume::GetMouthOpening(0), 0.0f);
    EXPECT_FLOAT_EQ(CLipSyncVolume::GetMouthOpening(8192), 0.5f);
    EXPECT_FLOAT_EQ(CLipSyncVolume::GetMouthOpening(16384), 1.0f);
    EXPECT_FLOAT_EQ(CLipSyncVolume::GetMouthOpening(30000), 1.0f);
}

}  // namespace
}  // namespace charaai
