// Controllers through SDL's virtual joysticks: the entries and axes each poll makes of a state,
// and the joystick's answers out of range.
#include "joypad/Joystick.h"

#include "VirtualPad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using inputdevice::CJoystick;
using inputdevice::CJoystickDevice;

// Each test starts from one attached virtual pad and a joystick created over it. The SetUp
// assertions end the test early, with SDL's error, if the pad cannot be attached or the joystick
// sees any other number of devices.
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pad.IsAttached()) << SDL_GetError();
        ASSERT_TRUE(m_joystick.Create(false));
        ASSERT_EQ(m_joystick.GetDeviceCount(), 1);
    }
    void SetAxis(int axis, int32_t raw) { m_pad.SetAxis(axis, raw); }
    // Polls once, then reads entries 1 to 4 into four characters, '1' meaning pressed; "1000"
    // means only left.
    std::string Directions()
    {
        m_joystick.Update();
        std::string on;
        for (int entry = 1; entry <= 4; ++entry)
            on += m_joystick.IsButtonDown(0, entry) ? '1' : '0';
        return on;  // left, right, up, down
    }

    test::CVirtualPad m_pad;
    CJoystick m_joystick;
};

TEST_F(JoystickTest, StickThresholdsAndStraightHatPositionsSetDirections)
{
    EXPECT_EQ(m_joystick.GetDevice(0)->GetProductName(), "Test Pad");
    struct SCase {
        int32_t x;
        int32_t y;
        uint8_t hat;
        const char* directions;
    };
    // On each axis the band from 16383 to 49151 gives no direction. A value of 16382 or below
    // gives left or up, and 49152 or above gives right or down. With the sticks at rest, a
    // straight hat gives its one direction and a diagonal hat gives none.
    const SCase cases[] = {
        {16382, 32768, SDL_HAT_CENTERED, "1000"}, {16383, 32768, SDL_HAT_CENTERED, "0000"},
        {49151, 32768, SDL_HAT_CENTERED, "0000"}, {49152, 32768, SDL_HAT_CENTERED, "0100"},
        {32768, 16382, SDL_HAT_CENTERED, "0010"}, {32768, 65535, SDL_HAT_CENTERED, "0001"},
        {32768, 32768, SDL_HAT_UP, "0010"},       {32768, 32768, SDL_HAT_RIGHT, "0100"},
        {32768, 32768, SDL_HAT_DOWN, "0001"},     {32768, 32768, SDL_HAT_LEFT, "1000"},
        {32768, 32768, SDL_HAT_RIGHTUP, "0000"},  {32768, 32768, SDL_HAT_LEFTDOWN, "0000"},
    };
    for (const SCase& c : cases) {
        // Names the failing case by its raw x, its raw y and its hat value.
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << int(c.hat));
        SetAxis(0, c.x);
        SetAxis(1, c.y);
        m_pad.SetHat(c.hat);
        EXPECT_EQ(Directions(), c.directions);
    }
}

TEST_F(JoystickTest, ButtonsAndAxesReachTheirEntries)
{
    // By these expectations, button n shows up as entry n + 4: button 1 at entry 5 and button 32
    // at entry 36. Entry 36 is the last, since entry 37 reads false.
    m_pad.SetButton(1, true);
    m_pad.SetButton(32, true);
    // Axes are scaled around 32768 to the range -1 to 1. Raw 0 gives -1, and raw 49152 gives
    // (49152 - 32768) / 32768 = 0.5.
    SetAxis(2, 0);
    SetAxis(5, 49152);
    m_joystick.Update();
    EXPECT_TRUE(m_joystick.GetDevice(0)->IsValid());
    EXPECT_TRUE(m_joystick.IsButtonDown(0, 5));
    EXPECT_FALSE(m_joystick.IsButtonDown(0, 6));
    EXPECT_TRUE(m_joystick.IsButtonDown(0, 36));
    EXPECT_FLOAT_EQ(m_joystick.GetAxis(0, 2), -1.0f);
    EXPECT_FLOAT_EQ(m_joystick.GetAxis(0, 5), 0.5f);
    // Out of range: nothing.
    EXPECT_FALSE(m_joystick.IsButtonDown(0, 37));
    EXPECT_FALSE(m_joystick.IsButtonDown(-1, 5));
    EXPECT_FALSE(m_joystick.IsButtonDown(1, 5));
    EXPECT_EQ(m_joystick.GetAxis(0, 6), 0.0f);
    EXPECT_EQ(m_joystick.GetAxis(-1, 0), 0.0f);

    // Switched off, the pad gives nothing until it is switched on and polled again.
    m_joystick.GetDevice(0)->SetUse(false);
    EXPECT_FALSE(m_joystick.IsButtonDown(0, 5));
    EXPECT_FALSE(m_joystick.GetDevice(0)->IsValid());
    m_joystick.Update();
    EXPECT_FALSE(m_joystick.IsButtonDown(0, 5));
    m_joystick.GetDevice(0)->SetUse(true);
    m_joystick.Update();
    EXPECT_TRUE(m_joystick.IsButtonDown(0, 5));
}

// A pad whose six axes all rest at exactly 32767 delivers no input in that frame.
TEST_F(JoystickTest, AllAxesAt32767IsNoData)
{
    // The held button 4, entry 8, is dropped along with the rest of that frame. Moving axis 5
    // alone, one step to 32768, is enough for the next poll to count again.
    m_pad.SetButton(4, true);
    for (int axis = 0; axis < 6; ++axis) SetAxis(axis, 32767);
    m_joystick.Update();
    EXPECT_FALSE(m_joystick.GetDevice(0)->IsValid());
    EXPECT_FALSE(m_joystick.IsButtonDown(0, 8));
    SetAxis(5, 32768);
    m_joystick.Update();
    EXPECT_TRUE(m_joystick.GetDevice(0)->IsValid());
    EXPECT_TRUE(m_joystick.IsButtonDown(0, 8));
}

TEST(JoystickWithoutPadsTest, CreateSucceedsWithNoDevices)
{
    // With no pad attached, Create(true) is expected to succeed with no devices, and Update and
    // IsButtonDown then work on the empty list.
    CJoystick joystick;
    ASSERT_TRUE(joystick.Create(true));
    EXPECT_EQ(joystick.GetDeviceCount(), 0);
    EXPECT_TRUE(joystick.Update());
    EXPECT_FALSE(joystick.IsButtonDown(0, 5));
}

}  // namespace
