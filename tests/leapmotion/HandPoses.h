// Tracked hands in simple poses for the tests: every finger lies along +y (tracker axes,
// millimetres) from the palm, a straight finger keeps that direction to its tip and a bent
// one turns its distal bone so that the cosine between its first and last bone is `curl`.
#pragma once

#include "leapmotion/TrackedFrame.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace handposes {

enum class EShape { kOpen, kFist, kPoint };

inline leapmotion::STrackedFinger MakeFinger(int type, const geometry::SVector3& base, float curl)
{
    leapmotion::STrackedFinger finger;
    finger.type = type;
    finger.id = type;
    finger.isValid = true;
    const float sine = std::sqrt(std::max(0.0f, 1.0f - curl * curl));
    geometry::SVector3 joint = base;
    for (int b = 0; b < 4; ++b) {
        // The distal bone turns from +y towards −z (towards the tracker's far side).
        const geometry::SVector3 direction =
            b == 3 ? geometry::SVector3{0.0f, curl, -sine} : geometry::SVector3{0.0f, 1.0f, 0.0f};
        finger.bones[b].previousJoint = joint;
        joint = joint + direction * 20.0f;
        finger.bones[b].nextJoint = joint;
        finger.bones[b].basis = {geometry::SVector3{1, 0, 0}, geometry::SVector3{0, 1, 0},
                                 geometry::SVector3{0, 0, 1}};
    }
    return finger;
}

// Curls per finger, thumb first.
inline leapmotion::STrackedHand MakeHand(bool isLeft, const geometry::SVector3& palm,
                                         std::initializer_list<float> curls)
{
    leapmotion::STrackedHand hand;
    hand.isLeft = isLeft;
    hand.palmVectors[0] = palm;
    hand.palmVectors[2] = {0.0f, -1.0f, 0.0f};
    hand.palmVectors[3] = {0.0f, 0.0f, -1.0f};
    hand.palmVectors[4] = palm - geometry::SVector3{0.0f, 50.0f, 0.0f};
    int f = 0;
    for (float curl : curls) {
        hand.fingers[f] = MakeFinger(f, palm + geometry::SVector3{20.0f * (f - 2), 0, 0}, curl);
        ++f;
    }
    return hand;
}

inline leapmotion::STrackedHand MakeHand(bool isLeft, const geometry::SVector3& palm, EShape shape)
{
    switch (shape) {
        case EShape::kFist:
            return MakeHand(isLeft, palm, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
        case EShape::kPoint:
            return MakeHand(isLeft, palm, {0.0f, 1.0f, 0.0f, 0.0f, 0.0f});
        case EShape::kOpen:
        default:
            return MakeHand(isLeft, palm, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    }
}

}  // namespace handposes
