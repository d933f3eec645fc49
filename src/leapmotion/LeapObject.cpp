/*
 * Drives both hand objects from the tracker's main-thread hands. Create builds left then right and
 * stops at the first failure. Update passes each hand, made invalid while disabled, with its own
 * corrected placement.
 */
#include "leapmotion/LeapObject.h"

#include "leapmotion/LeapMotion.h"

namespace leapmotion {

bool CLeapObject::Create(bullet::CBullet& world)
{
    for (CLeapHandObject* hand : {&m_left, &m_right}) {
        if (!hand->Create(world)) {
            m_errorText = hand->GetErrorText();
            return false;
        }
    }
    return true;
}

bool CLeapObject::Update(const SHandPlacement& placement, const CLeapMotion& motion,
                         const std::array<geometry::SVector3, 2>& corrections)
{
    for (CLeapHandObject* hand : {&m_left, &m_right}) {
        CLeapHand shown = motion.GetHand(hand->IsLeft());
        // The copy is changed, not the tracker's hand, so disabling only takes the bodies out of
        // the world.
        if (!m_isEnabled) shown.isValid = false;
        SHandPlacement corrected = placement;
        // Index 0 corrects the left hand and index 1 the right, each added to the viewer position.
        corrected.viewerPosition = placement.viewerPosition + corrections[hand->IsLeft() ? 0 : 1];
        if (!hand->Update(corrected, shown)) return false;
    }
    return true;
}

}  // namespace leapmotion
