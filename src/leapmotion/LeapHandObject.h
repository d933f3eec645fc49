// One tracked hand's collision bodies: a kinematic capsule per finger bone, placed in the scene
// each frame from the hand; a hand that is not tracked touches nothing.
#pragma once

#include "leapmotion/HandPlacement.h"
#include "leapmotion/LeapBoneObject.h"
#include "leapmotion/LeapHand.h"

#include <array>
#include <memory>
#include <string>

namespace bullet {
class CBullet;
}

namespace leapmotion {

class CLeapFingerObject {
public:
    virtual ~CLeapFingerObject() = default;
    std::array<std::unique_ptr<CLeapBoneObject>, CLeapFinger::kBoneCount> bones;
};

class CLeapHandObject {
public:
    // Capsule lengths of an adult hand's bones (metres): metacarpal, proximal, intermediate,
    // distal.
    static constexpr std::array<float, CLeapFinger::kBoneCount> kBoneLengths = {0.05f, 0.035f,
                                                                                0.022f, 0.018f};

    explicit CLeapHandObject(bool isLeft) : m_isLeft(isLeft) {}
    virtual ~CLeapHandObject() = default;

    // The twenty bodies, out of the world until the hand is tracked; false with GetErrorText.
    bool Create(bullet::CBullet& world);
    // Places the bodies on the hand's bones; they touch while the hand is valid.
    bool Update(const SHandPlacement& placement, const CLeapHand& hand);

    bool IsLeft() const { return m_isLeft; }
    bool IsTracked() const { return m_isTracked; }
    bool IsFist() const { return m_isFist; }
    const CLeapBoneObject& GetBone(int finger, int bone) const
    {
        return *m_fingers[finger].bones[bone];
    }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    bool m_isLeft = false;
    bool m_isTracked = false;
    bool m_isFist = false;
    std::array<CLeapFingerObject, CLeapHand::kFingerCount> m_fingers;
    std::string m_errorText;
};

}  // namespace leapmotion
