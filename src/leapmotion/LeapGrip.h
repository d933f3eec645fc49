// Gripping with tracked hands: a valid hand grips while it makes a fist or while the grip lock
// names it; of two gripping hands the one whose palm moves faster drags.
#pragma once

#include "leapmotion/LeapHand.h"

namespace leapmotion {

class CLeapGrip {
public:
    enum class ELock { kNone, kLeft, kRight };

    static bool IsGripping(const CLeapHand& hand, ELock lock);
    // The hand that drags this frame, or null when neither grips.
    static const CLeapHand* GetDraggingHand(const CLeapHand& left, const CLeapHand& right,
                                            ELock lock);
};

}  // namespace leapmotion
