#include "app/FramePacer.h"

#include <gtest/gtest.h>

namespace {

// A pass takes the sleep chosen after the previous pass plus the frame's own work, counted
// in whole milliseconds as the main loop counts it.
int32_t SettledSleep(double workMs, int passes)
{
    CFramePacer pacer;
    int32_t sleep = pacer.GetSleep();
    for (int i = 0; i < passes; ++i) {
        const auto frameTime = static_cast<int64_t>(sleep + workMs);
        sleep = pacer.Adapt(frameTime);
    }
    return sleep;
}

TEST(FramePacerTest, SettlesAtOneUnderAHeavyFrameAndEightUnderALightOne)
{
    EXPECT_EQ(CFramePacer().GetSleep(), 7);
    EXPECT_EQ(SettledSleep(25.0, 20), 1);
    EXPECT_EQ(SettledSleep(0.3, 20), 8);
    EXPECT_EQ(SettledSleep(4.5, 20), 4);
}

TEST(FramePacerTest, StepsByOneAndStaysInRange)
{
    struct SCase {
        int64_t frameTime;
        int32_t sleepAfter;
    };
    // From the start value 7.
    const SCase sequence[] = {{3, 8},   {0, 8},   {8, 8},   {9, 7},   {100, 6}, {100, 5}, {100, 4},
                              {100, 3}, {100, 2}, {100, 1}, {100, 1}, {8, 1},   {7, 2}};
    CFramePacer pacer;
    for (const SCase& step : sequence) {
        EXPECT_EQ(pacer.Adapt(step.frameTime), step.sleepAfter) << "frame time " << step.frameTime;
    }
}

}  // namespace
