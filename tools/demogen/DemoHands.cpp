#include "DemoHands.h"

#include "leapmotion/HandRecordFile.h"
#include "leapmotion/TrackedFrame.h"

#include <array>
#include <cmath>

namespace {

using geometry::SVector3;
using leapmotion::STrackedFinger;
using leapmotion::STrackedFrame;
using leapmotion::STrackedHand;

constexpr int kFramesPerSecond = 30;
constexpr int kSeconds = 24;
constexpr float kPi = 3.14159265f;

// Per finger, thumb first: where it leaves the palm (x across, z along the hand; millimetres)
// and its four bone lengths, the thumb's metacarpal of no length as trackers report it.
struct SFingerShape {
    float across;
    float along;
    std::array<float, 4> lengths;
};
constexpr std::array<SFingerShape, 5> kFingers = {{
    {-35.0f, -20.0f, {0.0f, 40.0f, 32.0f, 26.0f}},
    {-25.0f, 40.0f, {0.0f, 40.0f, 25.0f, 20.0f}},
    {-8.0f, 44.0f, {0.0f, 45.0f, 28.0f, 22.0f}},
    {9.0f, 40.0f, {0.0f, 42.0f, 26.0f, 21.0f}},
    {25.0f, 32.0f, {0.0f, 32.0f, 20.0f, 18.0f}},
}};

SVector3 Rotate(const SVector3& v, const SVector3& axis, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1.0f - c));
}

// A hand upright before the tracker, palm away from the user (tracker axes: x right, y up,
// z towards the user), turned by `wave` about the forearm and its fingers bent by `curls`
// (0 straight, 1 curled in) at each of their three joints.
STrackedHand MakeHand(bool isLeft, const SVector3& palm, float wave,
                      const std::array<float, 5>& curls)
{
    const float side = isLeft ? -1.0f : 1.0f;
    const SVector3 up = Rotate({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, wave);
    const SVector3 across = Rotate({side, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, wave);
    const SVector3 normal{0.0f, 0.0f, -1.0f};  // the palm faces away from the user
    STrackedHand hand;
    hand.isLeft = isLeft;
    hand.palmVectors[0] = palm;
    hand.palmVectors[2] = normal;
    hand.palmVectors[3] = up;
    hand.palmVectors[4] = palm - up * 50.0f;
    for (int f = 0; f < 5; ++f) {
        STrackedFinger& finger = hand.fingers[f];
        finger.type = f;
        finger.id = f;
        finger.isValid = true;
        SVector3 joint = palm + across * kFingers[f].across + up * (kFingers[f].along - 40.0f);
        // The thumb leans out from the palm; the others start along the hand.
        SVector3 direction = f == 0 ? Normalize(up + across * -0.8f) : up;
        const SVector3 hinge = Normalize(Cross(direction, normal));
        for (int b = 0; b < 4; ++b) {
            if (b > 0) direction = Rotate(direction, hinge, -curls[f] * 1.3f * (b == 1 ? 0.6f : 1.0f));
            finger.bones[b].previousJoint = joint;
            joint = joint + direction * kFingers[f].lengths[b];
            finger.bones[b].nextJoint = joint;
            const SVector3 y = Normalize(Cross(direction, hinge));
            finger.bones[b].basis = {hinge, y, direction};
        }
    }
    return hand;
}

float Smooth(float t)
{
    t = std::fmin(std::fmax(t, 0.0f), 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

std::vector<uint8_t> CDemoHands::Make()
{
    std::vector<STrackedFrame> frames;
    for (int i = 0; i < kFramesPerSecond * kSeconds; ++i) {
        const float t = static_cast<float>(i) / kFramesPerSecond;
        STrackedFrame frame;
        frame.timeMilliseconds = static_cast<uint32_t>(i * 1000 / kFramesPerSecond);
        // 0–8 s: an open right hand waves; 8–14 s: it closes into a fist and opens into a
        // point; 14–24 s: both hands open and close in turn.
        const float wave = t < 8.0f ? 0.35f * std::sin(t * 2.0f * kPi * 0.8f) : 0.0f;
        float close = 0.0f;
        float point = 0.0f;
        if (t >= 8.0f && t < 14.0f) {
            close = Smooth((t - 8.5f) / 0.7f);
            point = Smooth((t - 11.0f) / 0.3f);
        } else if (t >= 14.0f) {
            close = 0.5f - 0.5f * std::cos((t - 14.0f) * kPi);
        }
        std::array<float, 5> curls;
        curls.fill(close);
        curls[1] = close * (1.0f - point);
        frame.hands.push_back(MakeHand(false, {120.0f, 250.0f, -40.0f}, wave, curls));
        if (t >= 14.0f) {
            std::array<float, 5> other;
            other.fill(1.0f - close);
            frame.hands.push_back(MakeHand(true, {-120.0f, 250.0f, -40.0f}, 0.0f, other));
        }
        frames.push_back(std::move(frame));
    }
    leapmotion::CHandRecordFile file;
    file.SetFrames(std::move(frames));
    return file.Serialize();
}
