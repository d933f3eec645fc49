/*
 * Creates the twenty capsule bodies of one hand and moves them each frame. Update places each
 * bone's body from the hand's joints mapped into the world, then switches the body in or out of
 * the physics world. Create must run first, or Update finds no bodies.
 */
#include "leapmotion/LeapHandObject.h"

namespace leapmotion {

bool CLeapHandObject::Create(bullet::CBullet& world)
{
    for (CLeapFingerObject& finger : m_fingers) {
        for (size_t b = 0; b < finger.bones.size(); ++b) {
            auto bone = std::make_unique<CLeapBoneObject>();
            // On failure the bodies made so far stay, and the rest stay null, which Update skips.
            if (!bone->Create(world, kBoneLengths[b])) {
                m_errorText = "a finger bone's body: " + bone->GetError();
                return false;
            }
            finger.bones[b] = std::move(bone);
        }
    }
    m_isTracked = false;
    return true;
}

bool CLeapHandObject::Update(const SHandPlacement& placement, const CLeapHand& hand)
{
    m_isTracked = hand.isValid;
    m_isFist = hand.isValid && hand.MakesFist();
    for (int f = 0; f < CLeapHand::kFingerCount; ++f) {
        for (int b = 0; b < CLeapFinger::kBoneCount; ++b) {
            CLeapBoneObject* body = m_fingers[f].bones[b].get();
            if (body == nullptr) continue;
            const CLeapBone& bone = hand.fingers[f].bones[b];
            // A body touches only when both the hand and its finger are valid. Bodies of an
            // untracked hand keep their last pose while out of the world.
            const bool isTouching = m_isTracked && hand.fingers[f].isValid;
            if (isTouching) {
                body->SetPose(placement.ToWorld(bone.previousJoint),
                              placement.ToWorld(bone.nextJoint));
            }
            // The pose is set before entering, so a body that enters the world starts on its bone.
            body->SetTouching(isTouching);
        }
    }
    return true;
}

}  // namespace leapmotion
