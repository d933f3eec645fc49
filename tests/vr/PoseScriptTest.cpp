/*
 * Checks CPoseScript, the parser of the headset script the test runtime plays: settings such as
 * size, fov and ipd, then per-frame commands for the head and each hand. GetState(n) gives the
 * state at frame n, where each value set at or before frame n holds until a later frame changes
 * it, and frames past the last marker keep the final state. A refused Parse reports its first bad
 * line as "line N: reason", and the tests check that the earlier script stays in place. Hands are
 * indexed 0 for left and 1 for right.
 */
#include "vr/PoseScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vr::CPoseScript;

// One script mixes comment lines, a trailing comment, a CRLF line end and every kind of hand
// command. The sampled frames 0, 4 and 1000 fall before the first change, between the two frame
// markers and long after the last one.
TEST(PoseScriptTest, StateHoldsUntilChangedFrameByFrame)
{
    CPoseScript script;
    ASSERT_TRUE(
        script.Parse("# a test\n"
                     "size 200 100\nfov 40 45 30 35\nipd 0.07\n"
                     "head 0 1.6 0 0 0 0 2   # normalised\n"
                     "right pose 0.2 1.2 -0.4 0 0 0 1\n"
                     "frame 3\r\n"
                     "right trigger 0.8\n"
                     "left thumbstick -0.5 0.25\n"
                     "frame 5\n"
                     "right lost\n"
                     "right trigger 0\n"
                     "exit\n"))
        << script.GetErrorText();
    EXPECT_EQ(script.GetWidth(), 200);
    EXPECT_EQ(script.GetHeight(), 100);
    EXPECT_FLOAT_EQ(script.GetFieldOfView()[1], 45.0f);
    EXPECT_FLOAT_EQ(script.GetEyeDistance(), 0.07f);

    const vr::SScriptState start = script.GetState(0);
    EXPECT_FLOAT_EQ(start.head.position[1], 1.6f);
    // The head orientation 0 0 0 2 is stored normalised, so its fourth component, w, reads 1
    // rather than 2.
    EXPECT_FLOAT_EQ(start.head.orientation[3], 1.0f);
    // The right hand is posed before any frame marker, so it is valid from frame 0; the left hand
    // is never posed and stays invalid.
    EXPECT_TRUE(start.hands[1].isValid);
    EXPECT_FALSE(start.hands[0].isValid);
    // The trigger is set only at frame 3, so frames 0 and 2 have an empty input map rather than a
    // zero entry.
    EXPECT_TRUE(start.hands[1].inputs.empty());
    EXPECT_EQ(script.GetState(2).hands[1].inputs.size(), 0u);

    const vr::SScriptState pressed = script.GetState(4);
    // A bare trigger command is stored under the key trigger/value, while thumbstick keeps its own
    // name and both of its components.
    EXPECT_FLOAT_EQ(pressed.hands[1].inputs.at("trigger/value")[0], 0.8f);
    EXPECT_FLOAT_EQ(pressed.hands[0].inputs.at("thumbstick")[0], -0.5f);
    EXPECT_FLOAT_EQ(pressed.hands[0].inputs.at("thumbstick")[1], 0.25f);
    EXPECT_TRUE(pressed.hands[1].isValid);
    EXPECT_FALSE(pressed.isExitRequested);

    // Frame 1000 sees frame 5's changes. Right lost clears validity, trigger 0 writes an explicit
    // zero entry, and the left thumbstick set at frame 3 carries through unchanged.
    const vr::SScriptState late = script.GetState(1000);
    EXPECT_FALSE(late.hands[1].isValid);
    EXPECT_FLOAT_EQ(late.hands[1].inputs.at("trigger/value")[0], 0.0f);
    EXPECT_FLOAT_EQ(late.hands[0].inputs.at("thumbstick")[0], -0.5f);
    EXPECT_TRUE(late.isExitRequested);
}

TEST(PoseScriptTest, BadLinesAreRefusedWithTheirNumberAndChangeNothing)
{
    // A profile path of a slash and 300 characters gets the same message as a path without a
    // leading slash or a line with two paths.
    const std::string longProfile = "left profile /" + std::string(300, 'x') + "\n";
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"frame 4\nframe 3\n", "line 2: frames go back"},
        {"jump 1\n", "line 1: unknown command"},
        {"head 0 1 0 0 0 0 0\n", "line 1: head takes a position and a non-zero orientation"},
        {"head 0 1 0 0 0 0\n", "line 1: head takes a position and a non-zero orientation"},
        {"head 0 nan 0 0 0 0 1\n", "line 1: head takes a position and a non-zero orientation"},
        {"\n\nleft trigger 1.5\n", "line 3: an input value lies outside its range"},
        {"left trigger -0.1\n", "line 1: an input value lies outside its range"},
        {"left thumbstick 0.5\n", "line 1: wrong number of input values"},
        {"left grab 1\n", "line 1: unknown input"},
        {"right\n", "line 1: a hand takes a pose, lost or an input"},
        {"frame 1\nsize 10 10\n", "line 2: size comes before the first frame"},
        {"size 0 10\n", "line 1: size takes a width and a height of 1 to 8192 pixels"},
        {"size 9000 10\n", "line 1: size takes a width and a height of 1 to 8192 pixels"},
        {"fov 40 40 90 40\n", "line 1: a field-of-view angle lies outside 0 to 89 degrees"},
        {"ipd -1\n", "line 1: ipd takes a distance of 0 to 1 metre"},
        {"frame -1\n", "line 1: frame takes a frame number"},
        {"frame 99999999999999999999\n", "line 1: frame takes a frame number"},
        {"exit now\n", "line 1: exit takes nothing"},
        {"left profile\n", "line 1: profile takes one path"},
        {"left profile oculus\n", "line 1: profile takes one path"},
        {"left profile /a /b\n", "line 1: profile takes one path"},
        {longProfile.c_str(), "line 1: profile takes one path"},
        {"left joints\n", "line 1: joints takes none, open, fist or point"},
        {"left joints claw\n", "line 1: joints takes none, open, fist or point"},
        {"left joints fist open\n", "line 1: joints takes none, open, fist or point"},
    };
    // A fresh object first parses a 64 by 32 size and a right-hand a input, stored as a/click. The
    // checks after the refused parse show that both survive it.
    for (const auto& c : cases) {
        CPoseScript script;
        ASSERT_TRUE(script.Parse("size 64 32\nright a 1\n"));
        EXPECT_FALSE(script.Parse(c.text)) << c.text;
        EXPECT_EQ(script.GetErrorText(), c.error) << c.text;
        EXPECT_EQ(script.GetWidth(), 64) << c.text;
        EXPECT_EQ(script.GetState(0).hands[1].inputs.count("a/click"), 1u) << c.text;
    }
}

// Joint shapes are per-hand state like inputs. Fist, set at the start, holds through frame 3;
// point and open, set at frame 4, hold at frame 5; none at frame 6 clears the right hand back to
// an empty string.
TEST(PoseScriptTest, BareHandJointsHoldTheirShapeUntilChanged)
{
    CPoseScript script;
    ASSERT_TRUE(
        script.Parse("right joints fist\nframe 4\nright joints point\nleft joints open\n"
                     "frame 6\nright joints none\n"))
        << script.GetErrorText();
    EXPECT_EQ(script.GetState(0).hands[1].joints, "fist");
    EXPECT_EQ(script.GetState(0).hands[0].joints, "");
    EXPECT_EQ(script.GetState(5).hands[1].joints, "point");
    EXPECT_EQ(script.GetState(5).hands[0].joints, "open");
    EXPECT_EQ(script.GetState(6).hands[1].joints, "");
    // Joints do not make the controller's pose valid.
    EXPECT_FALSE(script.GetState(6).hands[0].isValid);
}

// One byte over kMaxTextSize is refused with a message naming the size limit rather than a line.
TEST(PoseScriptTest, OversizedTextIsRefused)
{
    CPoseScript script;
    const std::string text(CPoseScript::kMaxTextSize + 1, '#');
    EXPECT_FALSE(script.Parse(text));
    EXPECT_EQ(script.GetErrorText(), "the script is larger than 4 MiB");
}

}  // namespace
