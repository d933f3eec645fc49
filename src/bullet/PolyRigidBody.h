// A model's rigid bodies and joints in PMX order, built from its PMX records and setting keys,
// and the per-frame exchange between them and the model's bones. Owned next to the model, which
// reaches it through IPolyPhysics; the world must outlive it.
#pragma once

#include "bullet/PolyJoint.h"
#include "bullet/PolyRigid.h"
#include "foundation/MathTypes.h"
#include "model/PolyPhysics.h"

#include "foundation/SettingText.h"
#include "mmd/PMXData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPolySkeleton;

namespace bullet {
class CBullet;
}

class CPolyRigidBody : public IPolyPhysics {
public:
    static constexpr const char* kRigidBodyMassKey = "RigidBodyMass";
    static constexpr const char* kJointMoveLimitKey = "JointMoveLimit";
    static constexpr const char* kJointRotateLimitKey = "JointRotateLimit";

    explicit CPolyRigidBody(bullet::CBullet& world) : m_world(world) {}
    ~CPolyRigidBody() override;
    CPolyRigidBody(const CPolyRigidBody&) = delete;
    CPolyRigidBody& operator=(const CPolyRigidBody&) = delete;

    // The bodies and joints of the file's records; see BuildFromRecords.
    bool Build(const mmd::CPMXData& data, float loadScale,
               const std::vector<SettingEntry>& settingKeys, CPolySkeleton& skeleton) override;
    // Bodies and joints of a model with its setting keys: mass and limit overrides, sizes and
    // positions times the load scale, then Create, placement with the last model world matrix
    // given and the links from bones to joints. False with an error text (and nothing left in
    // the world) for a malformed key, an unknown shape or a body the engine cannot make.
    bool BuildFromRecords(const std::vector<mmd::SPMXRigidBody>& bodies,
                          const std::vector<mmd::SPMXJoint>& joints, float loadScale,
                          const std::vector<SettingEntry>& keys, CPolySkeleton& skeleton);
    // Creates the engine bodies, then the joints; a joint without both bodies is skipped.
    bool Create(CPolySkeleton& skeleton);
    // Takes every joint and body out of the world (joints first) and forgets them.
    void Clear() override;
    bool IsEmpty() const { return m_rigids.empty(); }

    void SetPlacement(const geometry::SMatrix4& modelWorld) override;
    const geometry::SMatrix4& GetPlacement() const { return m_placement; }
    void ResetPhysics() override;
    // The end of the physics reset sequence, after the placement and ResetPhysics: every body's
    // velocities zero, its interpolation transform its current one, the world's pending forces
    // cleared.
    void StopBodies();
    void Wake();
    void CorrectToBone();
    // The bodies keep the skeleton and placement they were given; the arguments are the model's
    // view of the same.
    void ApplyPhysicsToBones(CPolySkeleton& skeleton, const geometry::SMatrix4& world) override;
    void ApplyPhysicsToBones();
    void SetAdjustBoneMode(int mode) override;
    std::vector<SPolyRigidShape> GetRigidShapes() const override;
    void GetRigidTransforms(std::vector<geometry::SMatrix4>& transforms) const override;
    void GetJointTransforms(std::vector<geometry::SMatrix4>& transforms) const override;

    const std::vector<std::unique_ptr<CPolyRigid>>& GetRigids() const { return m_rigids; }
    const std::vector<std::unique_ptr<CPolyJoint>>& GetJoints() const { return m_joints; }
    // The last body naming the bone, or none.
    CPolyRigid* GetBoneRigid(int32_t boneIndex) const;
    // The joint linking the bone's body with its parent bone's body, or none.
    CPolyJoint* GetBoneJoint(int32_t boneIndex) const;
    // Joints skipped by the last Build, each with its reason.
    const std::vector<std::string>& GetSkippedJoints() const { return m_skippedJoints; }
    const std::string& GetError() const override { return m_error; }
    bullet::CBullet& GetWorld() const { return m_world; }

private:
    struct SLimitOverride {
        std::string joint;
        float values[6];
    };

    bool ReadOverrides(const std::vector<SettingEntry>& keys);
    bool ReadLimitOverride(const SettingEntry& entry, float unit,
                           std::vector<SLimitOverride>& overrides);
    float MassOf(const mmd::SPMXRigidBody& record) const;
    void ApplyLimitOverrides(CPolyJoint& joint, float loadScale) const;
    CPolyRigid* RigidAt(int32_t index) const;
    void LinkBones(const CPolySkeleton& skeleton);
    bool Fail(std::string message);

    bullet::CBullet& m_world;
    std::vector<std::unique_ptr<CPolyRigid>> m_rigids;
    std::vector<std::unique_ptr<CPolyJoint>> m_joints;
    std::vector<mmd::SPMXRigidBody> m_records;
    std::vector<float> m_masses;
    std::vector<std::pair<std::string, float>> m_massOverrides;
    std::vector<SLimitOverride> m_moveOverrides;
    std::vector<SLimitOverride> m_rotateOverrides;
    std::vector<int32_t> m_boneRigid;  // per bone, index into m_rigids or -1
    std::vector<int32_t> m_boneJoint;  // per bone, index into m_joints or -1
    std::vector<std::string> m_skippedJoints;
    geometry::SMatrix4 m_placement;
    int m_adjustBoneMode = 1;
    float m_loadScale = 1.0f;
    std::string m_error;
};
