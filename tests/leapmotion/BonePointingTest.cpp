#include "leapmotion/BonePointing.h"

#include <gtest/gtest.h>

#include <vector>

using leapmotion::CBonePointing;
using EResult = CBonePointing::EResult;

namespace {

// Frames of 100 ms pointing at `bones` in turn; the results in order.
std::vector<EResult> Point(CBonePointing& pointing, std::vector<int> bones)
{
    std::vector<EResult> results;
    for (int bone : bones) results.push_back(pointing.Update(bone, 100.0f));
    return results;
}

}  // namespace

TEST(BonePointingTest, ACandidateKeptForTwoSecondsIsSelectedAndThenTwoSecondsPause)
{
    CBonePointing pointing;
    EXPECT_EQ(pointing.Update(5, 100.0f), EResult::kCandidate);
    for (int frame = 1; frame < 20; ++frame) {
        ASSERT_EQ(pointing.Update(5, 100.0f), EResult::kWaiting) << frame;
    }
    EXPECT_FLOAT_EQ(pointing.GetElapsedMilliseconds(), 1900.0f);
    EXPECT_EQ(pointing.Update(5, 100.0f), EResult::kSelected);
    EXPECT_EQ(pointing.GetCandidate(), 5);
    // The pause: 2000 ms of nothing, whatever the hand points at.
    for (int frame = 0; frame < 19; ++frame) {
        ASSERT_EQ(pointing.Update(frame % 2 ? 5 : 7, 100.0f), EResult::kNone) << frame;
    }
    EXPECT_EQ(pointing.Update(7, 100.0f), EResult::kCandidate);
}

TEST(BonePointingTest, AnotherCandidateOrNoneStartsAgain)
{
    CBonePointing pointing;
    const std::vector<EResult> results = Point(pointing, {1, 1, 2, 2, -1, 2});
    const std::vector<EResult> expected = {EResult::kCandidate, EResult::kWaiting,
                                           EResult::kCandidate, EResult::kWaiting,
                                           EResult::kNone,      EResult::kCandidate};
    EXPECT_EQ(results, expected);
    // 1900 ms on bone 2, a switch to 3 and back: never selected within those frames.
    CBonePointing again;
    std::vector<int> bones(19, 2);
    bones.push_back(3);
    bones.push_back(2);
    for (EResult result : Point(again, bones)) EXPECT_NE(result, EResult::kSelected);
}
