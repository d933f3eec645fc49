// The demo character's rigid bodies and joints: bodies that follow the trunk, head, arms and
// legs, and simulated bodies down the hair and skirt chains, hung from them by joints.
#pragma once

#include "DemoSkeleton.h"

#include "mmd/PMXData.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CDemoPhysics {
public:
    // Collision groups: the body collides with hair and skirt, these only with the body.
    static constexpr uint8_t kBodyGroup = 0;
    static constexpr uint8_t kSkirtGroup = 1;
    static constexpr uint8_t kHairGroup = 2;

    explicit CDemoPhysics(const CDemoSkeleton& skeleton);
    virtual ~CDemoPhysics() = default;

    // Names UTF-8.
    const std::vector<mmd::SPMXRigidBody>& GetRigidBodies() const { return m_bodies; }
    const std::vector<mmd::SPMXJoint>& GetJoints() const { return m_joints; }

private:
    int32_t AddSphere(std::string_view bone, const geometry::SVector3& centre, float radius);
    // A capsule from `from` to `to` (its axis turned onto that line).
    int32_t AddCapsule(std::string_view name, int32_t bone, const geometry::SVector3& from,
                       const geometry::SVector3& to, float radius, uint8_t group, uint8_t mode);
    void AddChain(const std::vector<int32_t>& chain, int32_t anchorBody, uint8_t group,
                  float radius, const float rootLimit[3], const float limit[3]);
    void AddJoint(int32_t bodyA, int32_t bodyB, const geometry::SVector3& position,
                  const float limit[3]);

    const CDemoSkeleton& m_skeleton;
    std::vector<mmd::SPMXRigidBody> m_bodies;
    std::vector<mmd::SPMXJoint> m_joints;
};
