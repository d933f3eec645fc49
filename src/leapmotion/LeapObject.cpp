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

bool CLeapObject::Update(const SHandPlacement& placement, const CLeapMotion& motion)
{
    for (CLeapHandObject* hand : {&m_left, &m_right}) {
        CLeapHand shown = motion.GetHand(hand->IsLeft());
        if (!m_isEnabled) shown.isValid = false;
        if (!hand->Update(placement, shown)) return false;
    }
    return true;
}

}  // namespace leapmotion
