// The input buttons' repeat schedule and release pulses, and the movement amounts of joypad axes.
#include "app/InputButton.h"
#include "app/InputMove.h"

#include "app/Config.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A stick direction held from 0 ms, sampled every 5 ms: ticks at 0, 200, 400, 600, 800 ms,
// then every 100 ms, every 50 ms after the 15th and every 25 ms from the 30th.
TEST(InputButtonTest, HeldStickDirectionRepeatsFasterAndFaster)
{
    CInputButton buttons;
    std::array<bool, CInputButton::kButtonCount> down{};
    down[CInputButton::kUp] = true;
    std::vector<uint32_t> ticks;
    for (uint32_t now = 0; now <= 3000; now += 5) {
        buttons.Update(down, now);
        if (buttons.IsPulsed(CInputButton::kUp)) ticks.push_back(now);
    }
    std::vector<uint32_t> expected = {0, 200, 400, 600, 800};
    while (expected.size() < 15) expected.push_back(expected.back() + 100);
    while (expected.size() < 30) expected.push_back(expected.back() + 50);
    while (expected.back() + 25 <= 3000) expected.push_back(expected.back() + 25);
    EXPECT_EQ(ticks, expected);

    // Let go and pressed again: the schedule starts over.
    down[CInputButton::kUp] = false;
    buttons.Update(down, 3005);
    EXPECT_FALSE(buttons.IsHeld(CInputButton::kUp));
    EXPECT_FALSE(buttons.IsPulsed(CInputButton::kUp));
    down[CInputButton::kUp] = true;
    buttons.Update(down, 3010);
    EXPECT_TRUE(buttons.IsPulsed(CInputButton::kUp));
    EXPECT_EQ(buttons.GetRepeatCount(CInputButton::kUp), 1);
    buttons.Update(down, 3020);
    EXPECT_FALSE(buttons.IsPulsed(CInputButton::kUp));
}

// The other buttons are held and pressed while down and pulse once, when let go.
TEST(InputButtonTest, OtherButtonsPulseOnRelease)
{
    CInputButton buttons;
    std::array<bool, CInputButton::kButtonCount> down{};
    down[CInputButton::kTrigger] = true;
    buttons.Update(down, 0);
    EXPECT_TRUE(buttons.IsPressed(CInputButton::kTrigger));
    EXPECT_TRUE(buttons.IsHeld(CInputButton::kTrigger));
    EXPECT_FALSE(buttons.IsPulsed(CInputButton::kTrigger));
    buttons.Update(down, 1000);
    EXPECT_FALSE(buttons.IsPressed(CInputButton::kTrigger));
    EXPECT_FALSE(buttons.IsPulsed(CInputButton::kTrigger));
    down[CInputButton::kTrigger] = false;
    buttons.Update(down, 1010);
    EXPECT_TRUE(buttons.IsPulsed(CInputButton::kTrigger));
    EXPECT_FALSE(buttons.IsHeld(CInputButton::kTrigger));
    buttons.Update(down, 1020);
    EXPECT_FALSE(buttons.IsPulsed(CInputButton::kTrigger));
}

// Beyond the dead zone d a deflection v scales the amount by (|v| - d) / (1 - d).
TEST(InputMoveTest, JoypadAxesScaleTheAmountBeyondTheDeadZone)
{
    CConfig config;
    struct SCase {
        CInputMove::EAxisFunction function;
        float value;
        int32_t level;
        CInputMove::EDirection direction;
        CInputMove::EAmount amount;
        float scale;  // 0: the axis does nothing
    };
    const SCase cases[] = {
        {CInputMove::kAxisForward, -0.55f, 2, CInputMove::kForward, CInputMove::kForwardAmount,
         0.5f},
        {CInputMove::kAxisForward, 0.55f, 2, CInputMove::kBack, CInputMove::kForwardAmount, 0.5f},
        {CInputMove::kAxisSideways, 0.6f, 3, CInputMove::kRight, CInputMove::kSidewaysAmount, 0.5f},
        {CInputMove::kAxisTurn, -1.0f, 4, CInputMove::kTurnLeft, CInputMove::kTurnAmount, 1.0f},
        {CInputMove::kAxisPitch, 0.5f, 0, CInputMove::kPitchDown, CInputMove::kPitchAmount, 0.5f},
        {CInputMove::kAxisVertical, 0.09f, 2, CInputMove::kDown, CInputMove::kVerticalAmount, 0.0f},
        // Any other level is 0.2.
        {CInputMove::kAxisSideways, -0.6f, 7, CInputMove::kLeft, CInputMove::kSidewaysAmount, 0.5f},
        // Triggers rest at -1: pressed halfway is 0.5 before the dead zone.
        {CInputMove::kAxisTriggerUp, 0.0f, 0, CInputMove::kUp, CInputMove::kVerticalAmount, 0.5f},
        {CInputMove::kAxisTriggerDown, -1.0f, 0, CInputMove::kDown, CInputMove::kVerticalAmount,
         0.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << " " << c.value << " " << c.level);
        CInputMove move;
        move.SetAmounts(0.1, false, false, config);
        const float full = move.GetAmount(c.amount);
        move.ApplyAxis(c.function, c.value, c.level);
        EXPECT_EQ(move.Has(c.direction), c.scale > 0.0f);
        EXPECT_NEAR(move.GetAmount(c.amount), c.scale > 0.0f ? full * c.scale : full, 1e-6);
    }
}

}  // namespace
