/*
 * Derives finger and hand gestures from bone directions. A finger's curl is the cosine between its
 * first and last bone, and the hand rules count bent or straight fingers.
 */
#include "leapmotion/LeapHand.h"

namespace leapmotion {

geometry::SVector3 CLeapBone::GetDirection() const
{
    return geometry::Normalize(nextJoint - previousJoint);
}

float CLeapFinger::GetCurl() const
{
    // A straight finger gives about 1 and a finger folded back gives a negative value. A
    // zero-length bone makes the curl 0, which counts as bent.
    return geometry::Dot(bones[kMetacarpal].GetDirection(), bones[kDistal].GetDirection());
}

bool CLeapHand::HasAllFingers() const
{
    for (const CLeapFinger& finger : fingers) {
        if (!finger.isValid) return false;
    }
    return true;
}

bool CLeapHand::MakesFist() const
{
    int bent = 0;
    // The thumb is skipped, so any two of the other four fingers bent make a fist.
    for (int finger = kIndex; finger < kFingerCount; ++finger) {
        if (fingers[finger].IsBent()) ++bent;
    }
    return bent >= kFistBentFingers;
}

bool CLeapHand::IsPointing() const
{
    return fingers[kIndex].IsStraight() && fingers[kMiddle].IsBent() && fingers[kRing].IsBent() &&
           fingers[kLittle].IsBent();
}

}  // namespace leapmotion
