// One chain of skirt bones, root first, with the turn that lifts it outwards and the blend
// between hanging (0) and lifted (1).
#pragma once

#include "foundation/MathTypes.h"

#include <cstdint>
#include <vector>

class CPolySkeleton;

namespace interaction {

class CSkirtBoneList {
public:
    // Weight units per millisecond: a full lift or drop takes one second.
    static constexpr double kBlendMilliseconds = 1000.0;
    // The lift at the middle of a set's angle range (80 degrees).
    static constexpr float kLargestLiftAngle = 1.3962635f;

    // `bones` are skeleton indices, root first; `outward` the horizontal direction from the
    // skirt's centre to the root; `liftAngle` radians.
    CSkirtBoneList(std::vector<int32_t> bones, const geometry::SVector3& outward, float liftAngle);
    virtual ~CSkirtBoneList() = default;

    // One frame: `isLifted` is the skirt switch together with the set being looked at. Blends
    // towards lifted or hanging and turns the root by the blend; a chain that has hung for a
    // whole blend is left to the motion and the physics.
    void Update(CPolySkeleton& skeleton, bool isLifted, double milliseconds);

    const std::vector<int32_t>& GetBones() const { return m_bones; }
    const geometry::SVector3& GetOutward() const { return m_outward; }
    const geometry::SVector3& GetLiftAxis() const { return m_liftAxis; }
    const geometry::SQuaternion& GetLiftRotation() const { return m_liftRotation; }
    float GetCurrentWeight() const { return m_currentWeight; }
    bool IsLifted() const { return m_isLifted != 0; }

private:
    std::vector<int32_t> m_bones;
    geometry::SVector3 m_outward;
    geometry::SVector3 m_liftAxis;
    geometry::SQuaternion m_liftRotation;
    double m_elapsed = 0.0;
    float m_startWeight = 0.0f;
    float m_currentWeight = 0.0f;
    uint8_t m_isLifted = 0;
};

}  // namespace interaction
