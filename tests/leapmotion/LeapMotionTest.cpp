/*
 * Tests how CLeapMotion turns tracked hands, given in tracker millimetres, into scene hands in
 * metres, and what it derives from them: the bent and straight finger rules and the fist, flicks
 * over time, mirroring of a missing hand, world palm velocity, grips and dragging through
 * CLeapGrip, a failed source and reads across threads. Frames reach it either directly through
 * OnFrame or from a CRecordedHandSource via Connect and Poll; Update then builds the hands that
 * GetHand returns. Each test first drives frames and Update calls, and only then reads the hands.
 */
#include "leapmotion/LeapMotion.h"

#include "HandPoses.h"
#include "leapmotion/LeapGrip.h"
#include "leapmotion/RecordedHandSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>

using handposes::EShape;
using handposes::MakeHand;
using leapmotion::CHandRecordFile;
using leapmotion::CLeapGrip;
using leapmotion::CLeapHand;
using leapmotion::CLeapMotion;
using leapmotion::CRecordedHandSource;
using leapmotion::STrackedFrame;

namespace {

// At the desk this converts to (0.1, 0.2, 0.05) m: divided by 1000, with z negated, as the
// conversion test shows.
constexpr geometry::SVector3 kPalm{100.0f, 200.0f, -50.0f};

void ExpectNear(const geometry::SVector3& actual, const geometry::SVector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

STrackedFrame Frame(uint32_t time, std::initializer_list<leapmotion::STrackedHand> hands)
{
    return STrackedFrame{time, std::vector<leapmotion::STrackedHand>(hands)};
}

// Plays `frames` through a recorded source, one Update per 10 ms from 0 to `endTime`, and
// counts the right hand's flicks.
int CountFlicks(std::vector<STrackedFrame> frames, uint32_t endTime)
{
    CHandRecordFile file;
    file.SetFrames(std::move(frames));
    CHandRecordFile read;
    const std::vector<uint8_t> bytes = file.Serialize();
    EXPECT_TRUE(read.Parse(bytes.data(), bytes.size())) << read.GetErrorText();
    CLeapMotion motion(false);
    EXPECT_TRUE(motion.Connect(std::make_unique<CRecordedHandSource>(std::move(read))));
    int flicks = 0;
    // A hand that stays flicked over several updates is counted once per update, so an expected
    // count of 1 also means the flag is raised for a single update.
    for (uint32_t time = 0; time <= endTime; time += 10) {
        motion.Poll(time);
        // The first Update reports no elapsed time; every later one reports the 10 ms between
        // polls.
        motion.Update(time == 0 ? 0.0f : 10.0f, {}, {}, {});
        if (motion.GetHand(false).isFlicked) ++flicks;
    }
    return flicks;
}

}  // namespace

TEST(LeapMotionTest, FingerRulesFollowTheCurlBetweenFirstAndLastBone)
{
    struct SCase {
        float curl;
        bool isBent;
        bool isStraight;
    } const cases[] = {{1.0f, false, true},   {0.81f, false, true}, {0.79f, false, false},
                       {0.61f, false, false}, {0.59f, true, false}, {-1.0f, true, false}};
    for (const SCase& c : cases) {
        const CLeapHand hand = CLeapMotion::ConvertHand(
            MakeHand(false, kPalm, {c.curl, c.curl, c.curl, c.curl, c.curl}), false);
        for (const leapmotion::CLeapFinger& finger : hand.fingers) {
            EXPECT_EQ(finger.IsBent(), c.isBent) << c.curl;
            EXPECT_EQ(finger.IsStraight(), c.isStraight) << c.curl;
        }
    }
    // Two bent fingers beside the thumb make a fist, one does not; the thumb never counts.
    auto fist = [](std::initializer_list<float> curls) {
        return CLeapMotion::ConvertHand(MakeHand(false, kPalm, curls), false).MakesFist();
    };
    // Curls go thumb first: index and middle at 0 are bent. In the last case only the thumb and
    // the little finger are bent, and the thumb does not count.
    EXPECT_TRUE(fist({1, 0, 0, 1, 1}));
    EXPECT_FALSE(fist({1, 1, 0, 1, 1}));
    EXPECT_FALSE(fist({0, 1, 1, 1, 0}));
}

TEST(LeapMotionTest, AFistHeldLongEnoughThenPointingFlicksOnce)
{
    struct SCase {
        uint32_t fistUntil;  // the last frame of the fist; the point follows 10 ms later
        int flicks;
    } const cases[] = {{80, 0}, {150, 1}, {400, 1}};
    for (const SCase& c : cases) {
        std::vector<STrackedFrame> frames;
        for (uint32_t time = 0; time <= c.fistUntil; time += 10) {
            frames.push_back(Frame(time, {MakeHand(false, kPalm, EShape::kFist)}));
        }
        for (uint32_t time = c.fistUntil + 10; time <= c.fistUntil + 200; time += 10) {
            frames.push_back(Frame(time, {MakeHand(false, kPalm, EShape::kPoint)}));
        }
        EXPECT_EQ(CountFlicks(frames, c.fistUntil + 200), c.flicks) << c.fistUntil;
    }
}

TEST(LeapMotionTest, AFistOpenedIntoAFlatHandOrPointingWithoutAFistNeverFlicks)
{
    std::vector<STrackedFrame> fistThenOpen;
    for (uint32_t time = 0; time <= 300; time += 10) {
        fistThenOpen.push_back(
            Frame(time, {MakeHand(false, kPalm, time < 200 ? EShape::kFist : EShape::kOpen)}));
    }
    // The hand leaves the fist, but a flat hand is not a point, so no flick follows.
    EXPECT_EQ(CountFlicks(fistThenOpen, 300), 0);
    std::vector<STrackedFrame> openThenPoint;
    for (uint32_t time = 0; time <= 300; time += 10) {
        openThenPoint.push_back(
            Frame(time, {MakeHand(false, kPalm, time < 200 ? EShape::kOpen : EShape::kPoint)}));
    }
    // Pointing without a fist before it never flicks.
    EXPECT_EQ(CountFlicks(openThenPoint, 300), 0);
}

TEST(LeapMotionTest, TrackerMillimetresBecomeSceneMetresAndTheMountTurnsThem)
{
    const leapmotion::STrackedHand tracked = MakeHand(false, {10.0f, 20.0f, 30.0f}, EShape::kOpen);
    const CLeapHand desk = CLeapMotion::ConvertHand(tracked, false);
    // At the desk, (10, 20, 30) mm becomes (0.01, 0.02, −0.03) m: scaled by 1/1000 with z negated;
    // the tracked direction (0, 0, −1) becomes (0, 0, 1) the same way.
    ExpectNear(desk.palmVectors[CLeapHand::kPalmPosition], {0.01f, 0.02f, -0.03f});
    ExpectNear(desk.palmVectors[CLeapHand::kHandDirection], {0.0f, 0.0f, 1.0f});
    const CLeapHand mounted = CLeapMotion::ConvertHand(tracked, true);
    // Mounted, x is negated, scene y is −tracker z and scene z is tracker y: (10, 20, 30) →
    // (−0.01, −0.03, 0.02).
    ExpectNear(mounted.palmVectors[CLeapHand::kPalmPosition], {-0.01f, -0.03f, 0.02f});
    // The basis turns as directions do: the tracker's z axis (0, 0, 1) → (0, −1, 0).
    const geometry::SMatrix4& basis = mounted.fingers[1].bones[0].basis;
    ExpectNear({basis.m[2][0], basis.m[2][1], basis.m[2][2]}, {0.0f, -1.0f, 0.0f});
    EXPECT_TRUE(mounted.isValid);
    EXPECT_FALSE(mounted.isLeft);
}

TEST(LeapMotionTest, MirroringMakesTheMissingHandAndLeavesTwoSeenHandsAlone)
{
    CLeapMotion motion(false);
    ASSERT_TRUE(motion.IsMirroring());
    motion.OnFrame(Frame(0, {MakeHand(false, kPalm, EShape::kFist)}));
    motion.Update(0.0f, {}, {}, {});
    const CLeapHand& left = motion.GetHand(true);
    const CLeapHand& right = motion.GetHand(false);
    ASSERT_TRUE(left.isValid);
    EXPECT_TRUE(left.isLeft);
    // The mirrored left hand is the right one with x negated: 0.1 becomes −0.1.
    ExpectNear(right.palmVectors[0], {0.1f, 0.2f, 0.05f});
    ExpectNear(left.palmVectors[0], {-0.1f, 0.2f, 0.05f});
    const geometry::SVector3 tip = right.fingers[4].bones[3].nextJoint;
    ExpectNear(left.fingers[4].bones[3].nextJoint, {-tip.x, tip.y, tip.z});
    // Mirroring also flips the x row of each bone basis.
    EXPECT_EQ(left.fingers[0].bones[0].basis.m[0][0], -1.0f);
    EXPECT_TRUE(left.MakesFist());

    // With both hands seen, the left one keeps its own tracked place (−300, 100, 0) mm → (−0.3,
    // 0.1, 0) m instead of a mirror of the right.
    motion.OnFrame(Frame(10, {MakeHand(false, kPalm, EShape::kOpen),
                              MakeHand(true, {-300.0f, 100.0f, 0.0f}, EShape::kOpen)}));
    motion.Update(10.0f, {}, {}, {});
    ExpectNear(motion.GetHand(true).palmVectors[0], {-0.3f, 0.1f, 0.0f});
    ExpectNear(motion.GetHand(false).palmVectors[0], {0.1f, 0.2f, 0.05f});

    motion.SetMirroring(false);
    motion.OnFrame(Frame(20, {MakeHand(false, kPalm, EShape::kOpen)}));
    motion.Update(10.0f, {}, {}, {});
    // Without mirroring, the unseen left hand stays invalid.
    EXPECT_FALSE(motion.GetHand(true).isValid);
    EXPECT_TRUE(motion.GetHand(false).isValid);
}

TEST(LeapMotionTest, WorldPalmVelocityNeedsTwoTrackedFramesAndALostHandKeepsItsPose)
{
    CLeapMotion motion(false);
    motion.SetMirroring(false);
    // The viewer turned a quarter turn about y: x of the tracker space goes to −z of the scene.
    const geometry::SQuaternion turn =
        geometry::RotationAxis({0.0f, 1.0f, 0.0f}, std::numbers::pi_v<float> / 2);
    const geometry::SVector3 viewer{1.0f, 1.5f, 2.0f};
    const geometry::SVector3 offset{0.0f, -0.25f, 0.35f};
    motion.OnFrame(Frame(0, {MakeHand(false, {0.0f, 0.0f, 0.0f}, EShape::kOpen)}));
    motion.Update(10.0f, offset, turn, viewer);
    ExpectNear(motion.GetHand(false).palmVelocity, {});
    // (0, −0.25, 0.35) turned: z goes to +x.
    ExpectNear(motion.GetHand(false).previousWorldPalm, {1.35f, 1.25f, 2.0f});

    motion.OnFrame(Frame(10, {MakeHand(false, {10.0f, 0.0f, 0.0f}, EShape::kOpen)}));
    motion.Update(10.0f, offset, turn, viewer);
    // The palm moved 10 mm along tracker x, which the turn sends to −z; the expected velocity
    // equals that 0.01 m displacement between the two updates.
    ExpectNear(motion.GetHand(false).palmVelocity, {0.0f, 0.0f, -0.01f});

    motion.OnFrame(Frame(20, {}));
    motion.Update(10.0f, offset, turn, viewer);
    const CLeapHand& lost = motion.GetHand(false);
    EXPECT_FALSE(lost.isValid);
    ExpectNear(lost.palmVelocity, {});
    // The lost hand keeps its last converted palm, 10 mm = 0.01 m along x, but its velocity drops
    // to zero.
    ExpectNear(lost.palmVectors[0], {0.01f, 0.0f, 0.0f});

    motion.OnFrame(Frame(30, {MakeHand(false, {20.0f, 0.0f, 0.0f}, EShape::kOpen)}));
    motion.Update(10.0f, offset, turn, viewer);
    // The first frame after a loss has no tracked frame before it, so the velocity stays zero
    // rather than spanning the gap.
    ExpectNear(motion.GetHand(false).palmVelocity, {});
}

TEST(LeapMotionTest, TheGripLockMakesAnOpenHandGripAndTheFasterHandDrags)
{
    CLeapMotion motion(false);
    motion.SetMirroring(false);
    motion.OnFrame(Frame(
        0, {MakeHand(false, {0, 0, 0}, EShape::kOpen), MakeHand(true, {0, 0, 0}, EShape::kFist)}));
    motion.Update(10.0f, {}, {}, {});
    motion.OnFrame(Frame(10, {MakeHand(false, {30, 0, 0}, EShape::kOpen),
                              MakeHand(true, {10, 0, 0}, EShape::kFist)}));
    motion.Update(10.0f, {}, {}, {});
    const CLeapHand& left = motion.GetHand(true);
    const CLeapHand& right = motion.GetHand(false);
    using ELock = CLeapGrip::ELock;
    // The open right hand grips only when the lock names the right hand.
    EXPECT_FALSE(CLeapGrip::IsGripping(right, ELock::kNone));
    EXPECT_FALSE(CLeapGrip::IsGripping(right, ELock::kLeft));
    EXPECT_TRUE(CLeapGrip::IsGripping(right, ELock::kRight));
    // The left hand makes a fist, so it grips without any lock.
    EXPECT_TRUE(CLeapGrip::IsGripping(left, ELock::kNone));
    // With no lock only the left hand grips, so it drags whatever its speed.
    EXPECT_EQ(CLeapGrip::GetDraggingHand(left, right, ELock::kNone), &left);
    // Both grip: the right palm moved 30 mm, the left 10 mm.
    EXPECT_EQ(CLeapGrip::GetDraggingHand(left, right, ELock::kRight), &right);
    CLeapHand lostLeft = left;
    lostLeft.isValid = false;
    // A lost hand never grips, even when the lock names it.
    EXPECT_FALSE(CLeapGrip::IsGripping(lostLeft, ELock::kLeft));
    CLeapHand openLeft = CLeapMotion::ConvertHand(MakeHand(true, {}, EShape::kOpen), false);
    // The open left hand grips under no lock and the right does not either, so there is no
    // dragging hand.
    EXPECT_EQ(CLeapGrip::GetDraggingHand(openLeft, right, ELock::kNone), nullptr);
}

TEST(LeapMotionTest, ASourceThatCannotOpenLeavesTheTrackerUnconnected)
{
    CLeapMotion motion(false);
    // The recording cannot be opened, and the error text must name the file.
    EXPECT_FALSE(motion.Connect(std::make_unique<CRecordedHandSource>("UserFile\\none.lhr")));
    EXPECT_FALSE(motion.IsConnected());
    EXPECT_NE(motion.GetErrorText().find("none.lhr"), std::string::npos);
    // Polling and updating after the failed Connect must still leave no valid hand.
    motion.Poll(100.0);
    motion.Update(10.0f, {}, {}, {});
    EXPECT_FALSE(motion.GetHand(false).isValid);
}

TEST(LeapMotionTest, AHandWrittenOnTheTrackersThreadIsAlwaysReadWhole)
{
    // The tracker's thread writes hands whose every point lies at x = k for k = 1, 2, ...;
    // the main thread's copies never mix two of them.
    CLeapMotion motion(false);
    motion.SetMirroring(false);
    std::atomic<bool> isDone = false;
    std::thread tracker([&] {
        for (int k = 1; k <= 2000; ++k) {
            leapmotion::STrackedHand hand = MakeHand(false, {0, 0, 0}, EShape::kOpen);
            hand.palmVectors[0] = {static_cast<float>(k), 0.0f, 0.0f};
            for (auto& finger : hand.fingers) {
                for (auto& bone : finger.bones) {
                    bone.previousJoint.x = bone.nextJoint.x = static_cast<float>(k);
                }
            }
            motion.OnFrame(Frame(static_cast<uint32_t>(k), {hand}));
        }
        isDone = true;
    });
    int mixed = 0;
    while (!isDone) {
        motion.Update(1.0f, {}, {}, {});
        const CLeapHand& hand = motion.GetHand(false);
        // Updates that run before the tracker's first frame arrives show no hand and are skipped.
        if (!hand.isValid) continue;
        for (const auto& finger : hand.fingers) {
            for (const auto& bone : finger.bones) {
                // Every joint of a whole hand shares the palm's x, so any difference means parts
                // of two written hands were read into one copy.
                if (bone.nextJoint.x != hand.palmVectors[0].x) ++mixed;
            }
        }
    }
    tracker.join();
    EXPECT_EQ(mixed, 0);
}
