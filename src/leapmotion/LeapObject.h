// The hands' collision bodies in the scene: the left and the right hand object, following the
// tracker's hands each frame while enabled.
#pragma once

#include "leapmotion/HandPlacement.h"
#include "leapmotion/LeapHandObject.h"

#include <array>
#include <string>

namespace bullet {
class CBullet;
}

namespace leapmotion {

class CLeapMotion;

class CLeapObject {
public:
    virtual ~CLeapObject() = default;

    bool Create(bullet::CBullet& world);
    // Disabled, neither hand touches anything.
    void SetEnabled(bool isEnabled) { m_isEnabled = isEnabled; }
    bool IsEnabled() const { return m_isEnabled; }
    // `corrections` (left, right) move each hand's bodies out of the characters.
    bool Update(const SHandPlacement& placement, const CLeapMotion& motion,
                const std::array<geometry::SVector3, 2>& corrections = {});

    const CLeapHandObject& GetHand(bool isLeft) const { return isLeft ? m_left : m_right; }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    bool m_isEnabled = true;
    CLeapHandObject m_left{true};
    CLeapHandObject m_right{false};
    std::string m_errorText;
};

}  // namespace leapmotion
