/*
 * Tests CViveHand against a scripted runtime. Start must pass the detection options and report a
 * refusal from the runtime. Poll must take results only when the frame index changes and drop a
 * hand that is absent from a new frame. MapOpenXrJoints must turn the runtime's 26 joints into 21.
 * Each test drives the runtime by setting results and frameIndex before calling Poll.
 */
#include "vivehand/ViveHand.h"

#include "vivehand/HandJointMap.h"

#include "ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <vector>

using vivehand::CViveHand;
using vivehand::SGestureResult;
using test::CScriptedRuntime;

namespace {

// Every joint is set to (x, 1, 0.5), so the x of any joint shows which scripted result ended up in
// a hand's slot.
SGestureResult Hand(bool isLeft, float x)
{
    SGestureResult result;
    result.isLeft = isLeft;
    for (auto& point : result.points) point = {x, 1.0f, 0.5f};
    return result;
}

}  // namespace

TEST(ViveHandTest, DetectionStartsForTheSkeletonAtTheCameraRate)
{
    CScriptedRuntime runtime;
    CViveHand hands(runtime);
    ASSERT_TRUE(hands.Start());
    EXPECT_TRUE(hands.IsRunning());
    EXPECT_EQ(runtime.lastOption.backend, 0);
    EXPECT_EQ(runtime.lastOption.mode, 2);
    EXPECT_EQ(runtime.lastOption.maximumFrameRate, -1);
    EXPECT_EQ(hands.GetFrameIndex(), -1);

    // A start result of 3 makes Start fail, and the refused object then ignores results even when
    // it is offered a new frame index.
    runtime.startResult = 3;
    CViveHand refused(runtime);
    EXPECT_FALSE(refused.Start());
    EXPECT_FALSE(refused.IsRunning());
    runtime.frameIndex = 1;
    runtime.results = {Hand(true, 0.1f)};
    EXPECT_FALSE(refused.Poll());
    EXPECT_FALSE(refused.IsTracked(CViveHand::kLeft));
}

TEST(ViveHandTest, OnlyANewFrameIndexChangesTheHands)
{
    CScriptedRuntime runtime;
    CViveHand hands(runtime);
    ASSERT_TRUE(hands.Start());
    // No data yet.
    runtime.results = {Hand(true, 0.1f)};
    // runtime.frameIndex is still -1, the same as the index remembered after Start, so Poll sees
    // no new frame.
    EXPECT_FALSE(hands.Poll());
    EXPECT_FALSE(hands.IsTracked(CViveHand::kLeft));

    runtime.frameIndex = 4;
    runtime.results = {Hand(true, 0.1f), Hand(false, 0.2f)};
    EXPECT_TRUE(hands.Poll());
    EXPECT_TRUE(hands.IsTracked(CViveHand::kLeft));
    EXPECT_TRUE(hands.IsTracked(CViveHand::kRight));
    // The right hand was given x 0.2, so joint 20 shows that the second result went into the right
    // slot.
    EXPECT_EQ(hands.GetPoints(CViveHand::kRight)[20].x, 0.2f);

    // The same frame index again, with other results: nothing changes.
    runtime.results = {Hand(false, 0.9f)};
    EXPECT_FALSE(hands.Poll());
    EXPECT_TRUE(hands.IsTracked(CViveHand::kLeft));
    EXPECT_EQ(hands.GetPoints(CViveHand::kRight)[20].x, 0.2f);

    // A new frame with the right hand only: the left one is no longer tracked.
    runtime.frameIndex = 5;
    // The index is now 5 and results still hold only the right hand at 0.9, so this frame both
    // updates the right hand and drops the left.
    EXPECT_TRUE(hands.Poll());
    EXPECT_FALSE(hands.IsTracked(CViveHand::kLeft));
    EXPECT_EQ(hands.GetPoints(CViveHand::kRight)[0].x, 0.9f);

    // A new start forgets the frame seen last.
    ASSERT_TRUE(hands.Start());
    EXPECT_EQ(hands.GetFrameIndex(), -1);
    EXPECT_FALSE(hands.IsTracked(CViveHand::kRight));
    // After the restart the remembered index is -1 again, so the runtime's unchanged index 5
    // counts as new.
    EXPECT_TRUE(hands.Poll());
}

TEST(ViveHandTest, TheRuntimesTwentySixJointsBecomeTwentyOne)
{
    std::array<geometry::SVector3, vivehand::kOpenXrJointCount> points;
    std::array<geometry::SQuaternion, vivehand::kOpenXrJointCount> rotations;
    for (int i = 0; i < vivehand::kOpenXrJointCount; ++i) {
        // The runtime index is stored in both the position's x and the rotation's z, so each
        // output joint shows which input joint it came from.
        points[i] = {static_cast<float>(i), 0.0f, 0.0f};
        rotations[i] = {0.0f, 0.0f, static_cast<float>(i), 1.0f};
    }
    const SGestureResult result = vivehand::MapOpenXrJoints(true, points, rotations);
    EXPECT_TRUE(result.isLeft);
    // Wrist; thumb root to tip; then root to tip of the long fingers without their metacarpals
    // (runtime joints 6, 11, 16 and 21) and without the palm (0).
    const int expected[] = {1,  2,  3,  4,  5,  7,  8,  9,  10, 12, 13,
                            14, 15, 17, 18, 19, 20, 22, 23, 24, 25};
    // Both the position and the rotation of each of the 21 outputs must come from the same runtime
    // joint, listed in expected.
    for (int joint = 0; joint < vivehand::kJointCount; ++joint) {
        EXPECT_EQ(result.points[joint].x, static_cast<float>(expected[joint])) << joint;
        EXPECT_EQ(result.rotations[joint].z, static_cast<float>(expected[joint])) << joint;
    }
}
