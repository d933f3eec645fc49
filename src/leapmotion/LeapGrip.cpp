/*
 * Decides which tracked hand grips and which drags, from the hand's validity, the grip lock and
 * CLeapHand's fist rule.
 */
#include "leapmotion/LeapGrip.h"

namespace leapmotion {

bool CLeapGrip::IsGripping(const CLeapHand& hand, ELock lock)
{
    if (!hand.isValid) return false;
    // kNone matches neither side, so with no lock only a fist grips.
    const bool isLocked = lock == (hand.isLeft ? ELock::kLeft : ELock::kRight);
    return isLocked || hand.MakesFist();
}

const CLeapHand* CLeapGrip::GetDraggingHand(const CLeapHand& left, const CLeapHand& right,
                                            ELock lock)
{
    const bool isLeftGripping = IsGripping(left, lock);
    const bool isRightGripping = IsGripping(right, lock);
    if (isLeftGripping && isRightGripping) {
        // The comparison is strict, so equal palm speeds give the right hand.
        return geometry::Length(left.palmVelocity) > geometry::Length(right.palmVelocity) ? &left
                                                                                          : &right;
    }
    if (isLeftGripping) return &left;
    if (isRightGripping) return &right;
    return nullptr;
}

}  // namespace leapmotion
