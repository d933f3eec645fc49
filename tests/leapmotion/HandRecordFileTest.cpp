/*
 * Checks that hand recordings written by CHandRecordFile::Serialize come back through Parse
 * unchanged, that every cut-short byte stream is refused while the frames of the last successful
 * Parse stay, and that single corrupted fields or a trailing byte are refused with an error text
 * that names the reason. TwoFrames builds the shared input: a fist at 0 ms, then an open left hand
 * and a pointing right hand at 16 ms. kHandSize and kHeaderSize give the layout that the expected
 * size and the corruption offsets are computed from.
 */
#include "leapmotion/HandRecordFile.h"

#include "HandPoses.h"
#include "foundation/FileImageMaker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using handposes::EShape;
using handposes::MakeHand;
using leapmotion::CHandRecordFile;
using leapmotion::STrackedFrame;

namespace {

// Bytes of one hand: flag, 15 palm floats, five fingers of 9 bytes and 60 floats.
constexpr size_t kHandSize = 1 + 15 * 4 + 5 * (9 + 60 * 4);
// Magic, version and frame count.
constexpr size_t kHeaderSize = 4 + 4 + 4;

// Each call builds the same bytes, so tests can corrupt their own copy without touching the
// others.
std::vector<uint8_t> TwoFrames()
{
    CHandRecordFile file;
    file.SetFrames({STrackedFrame{0, {MakeHand(false, {1, 2, 3}, EShape::kFist)}},
                    STrackedFrame{16,
                                  {MakeHand(true, {4, 5, 6}, EShape::kOpen),
                                   MakeHand(false, {7, 8, 9}, EShape::kPoint)}}});
    return file.Serialize();
}

}  // namespace

TEST(HandRecordFileTest, FramesComeBackAsTheyWereWritten)
{
    const std::vector<uint8_t> bytes = TwoFrames();
    // Each frame adds 5 bytes (a 4-byte time, then a 1-byte hand count, as the corruption offsets
    // show) before its hands; kHandSize is 1 + 60 + 5 × 249 = 1306, so the total is 12 + 5 + 1306
    // + 5 + 2612 = 3940.
    ASSERT_EQ(bytes.size(), kHeaderSize + 5 + kHandSize + 5 + 2 * kHandSize);
    CHandRecordFile file;
    ASSERT_TRUE(file.Parse(bytes.data(), bytes.size())) << file.GetErrorText();
    ASSERT_EQ(file.GetFrames().size(), 2u);
    const STrackedFrame& second = file.GetFrames()[1];
    EXPECT_EQ(second.timeMilliseconds, 16u);
    ASSERT_EQ(second.hands.size(), 2u);
    EXPECT_TRUE(second.hands[0].isLeft);
    EXPECT_EQ(second.hands[1].palmVectors[0].z, 9.0f);
    const leapmotion::STrackedBone& distal = second.hands[1].fingers[1].bones[3];
    // Finger 1 of the pointing hand has curl 1, so all four bones run 20 mm along +y and the tip
    // lies 80 mm above the first joint.
    EXPECT_EQ(distal.nextJoint.y, second.hands[1].fingers[1].bones[0].previousJoint.y + 80.0f);
    // MakeFinger stores the finger's index as its type, so the fifth finger reads back as 4.
    EXPECT_EQ(second.hands[1].fingers[4].type, 4);
}

TEST(HandRecordFileTest, EveryTruncationFailsAndKeepsTheFramesBefore)
{
    const std::vector<uint8_t> bytes = TwoFrames();
    CHandRecordFile file;
    ASSERT_TRUE(file.Parse(bytes.data(), bytes.size()));
    // Every prefix from the empty one up to one byte short is tried.
    for (size_t size = 0; size < bytes.size(); ++size) {
        ASSERT_FALSE(file.Parse(bytes.data(), size)) << size;
        EXPECT_FALSE(file.GetErrorText().empty());
        // The two frames come from the successful Parse above; a failed Parse must not clear or
        // replace them.
        ASSERT_EQ(file.GetFrames().size(), 2u);
    }
}

TEST(HandRecordFileTest, BadValuesAreRefusedWithTheirReason)
{
    const std::vector<uint8_t> good = TwoFrames();
    // The first frame starts right after the 12-byte header, and its first hand starts after the
    // frame's time and hand count.
    const size_t firstFrame = kHeaderSize;
    const size_t firstHand = firstFrame + 5;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase {
        const char* what;
        size_t offset;
        std::vector<uint8_t> value;
        const char* reason;
    } const cases[] = {
        {"magic", 0, {'L', 'H', 'X'}, "not a recorded hand file"},
        {"version 0", 4, {0, 0, 0, 0}, "unknown version 0"},
        {"version 2", 4, {2, 0, 0, 0}, "unknown version 2"},
        {"frame count", 8, {0xFF, 0xFF, 0xFF, 0x7F}, "exceeds the file"},
        {"three hands", firstFrame + 4, {3}, "holds 3 hands"},
        {"left flag 2", firstHand, {2}, "neither 0 nor 1"},
        {"finger flag 2", firstHand + 61 + 8, {2}, "neither 0 nor 1"},
        {"time backwards", firstFrame, {100, 0, 0, 0}, "back in time"},
        {"palm NaN", firstHand + 1, {}, "not finite"},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.value.empty()) {
            // An empty value stands for a quiet NaN; at firstHand + 1 it overwrites the first palm
            // float.
            std::memcpy(&bytes[c.offset], &nan, sizeof nan);
        } else {
            std::memcpy(&bytes[c.offset], c.value.data(), c.value.size());
        }
        CHandRecordFile file;
        EXPECT_FALSE(file.Parse(bytes.data(), bytes.size())) << c.what;
        EXPECT_NE(file.GetErrorText().find(c.reason), std::string::npos)
            << c.what << ": " << file.GetErrorText();
    }
    // One extra byte after an otherwise valid file must also be refused.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    CHandRecordFile file;
    EXPECT_FALSE(file.Parse(longer.data(), longer.size()));
    EXPECT_NE(file.GetErrorText().find("follow the last frame"), std::string::npos);
}
