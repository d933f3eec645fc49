/*
 * Builds a model's physics from its rigid-body and joint records. Setting keys become mass and
 * limit overrides, each record becomes a CPolyRigid in the world, each joint record becomes a
 * CPolyJoint, and per-bone tables link bones to the body and joint that drive them.
 * BuildFromRecords runs these steps in order. Create needs m_records and m_masses filled, and
 * LinkBones needs the bodies and joints already created. After a build, the per-frame calls fan
 * out to every body in record order. Every failure goes through Fail, which empties everything
 * before storing the error text.
 */
#include "bullet/PolyRigidBody.h"

#include "bullet/Bullet.h"
#include "model/PolySkeleton.h"

#include "foundation/NumberText.h"

#include <numbers>

namespace {

// Turns the degrees of JointRotateLimit keys into radians; 90 becomes about 1.5708.
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

}  // namespace

CPolyRigidBody::~CPolyRigidBody()
{
    Clear();
}

bool CPolyRigidBody::Fail(std::string message)
{
    // Clear comes first, so a failed build leaves no half-made bodies or joints behind, only the
    // error text.
    Clear();
    m_error = std::move(message);
    return false;
}

void CPolyRigidBody::Clear()
{
    // A joint refers to its bodies, so the joints leave the world first.
    m_joints.clear();
    m_rigids.clear();
    // Records and masses go too, so a later Create without a new build makes no bodies.
    m_records.clear();
    m_masses.clear();
    // The bone tables are emptied with the bodies, so GetBoneRigid and GetBoneJoint return null
    // rather than indexing into bodies and joints that are gone.
    m_boneRigid.clear();
    m_boneJoint.clear();
}

bool CPolyRigidBody::ReadLimitOverride(const SettingEntry& entry, float unit,
                                       std::vector<SLimitOverride>& overrides)
{
    // The seven values are the joint name, then lower and upper limits paired per axis (lower x,
    // upper x, lower y, upper y, lower z, upper z), as ApplyLimitOverrides reads them.
    if (entry.values.size() != 7) {
        return Fail("\"" + entry.key + "\" needs a joint name and six numbers");
    }
    SLimitOverride limit;
    limit.joint = entry.values[0];
    for (int i = 0; i < 6; ++i) {
        if (!text::ParseFloat(entry.values[i + 1], limit.values[i])) {
            return Fail("\"" + entry.key + "\" for \"" + limit.joint + "\": \"" +
                        entry.values[i + 1] + "\" is not a number");
        }
        // Each number is scaled as it is read: by 1 for move limits, and from degrees to radians
        // for rotation limits, so 45 is stored as about 0.785.
        limit.values[i] *= unit;
    }
    overrides.push_back(std::move(limit));
    return true;
}

bool CPolyRigidBody::ReadOverrides(const std::vector<SettingEntry>& keys)
{
    // Cleared before reading, so overrides from an earlier build do not carry into this one.
    m_massOverrides.clear();
    m_moveOverrides.clear();
    m_rotateOverrides.clear();
    for (const SettingEntry& entry : keys) {
        // Keys other than these three are ignored, but a malformed entry of a known key fails the
        // whole build.
        if (entry.key == kRigidBodyMassKey) {
            float mass = 0.0f;
            if (entry.values.size() != 2 || !text::ParseFloat(entry.values[1], mass)) {
                return Fail("\"RigidBodyMass\" needs a body name and a number");
            }
            // Entries are kept in key order and duplicates are not merged; MassOf lets the last
            // one win.
            m_massOverrides.emplace_back(entry.values[0], mass);
        } else if (entry.key == kJointMoveLimitKey) {
            if (!ReadLimitOverride(entry, 1.0f, m_moveOverrides)) return false;
        } else if (entry.key == kJointRotateLimitKey) {
            if (!ReadLimitOverride(entry, kDegreesToRadians, m_rotateOverrides)) return false;
        }
    }
    return true;
}

float CPolyRigidBody::MassOf(const mmd::SPMXRigidBody& record) const
{
    // The record's own mass stands when no key names the body.
    float mass = record.mass;
    // The last key naming the body wins.
    for (const auto& [name, value] : m_massOverrides) {
        if (name == record.name) mass = value;
    }
    return mass;
}

void CPolyRigidBody::ApplyLimitOverrides(CPolyJoint& joint, float loadScale) const
{
    // As with masses, every matching override is applied in turn, so the last key naming the joint
    // wins.
    for (const SLimitOverride& limit : m_moveOverrides) {
        if (limit.joint != joint.name) continue;
        const float* v = limit.values;
        // Move limits are lengths like the record positions, so they take the load scale; with a
        // scale of 0.1 a limit of 2 becomes 0.2. Rotation limits below are not scaled.
        joint.translationLowerLimit = geometry::SVector3{v[0], v[2], v[4]} * loadScale;
        joint.translationUpperLimit = geometry::SVector3{v[1], v[3], v[5]} * loadScale;
    }
    for (const SLimitOverride& limit : m_rotateOverrides) {
        if (limit.joint != joint.name) continue;
        const float* v = limit.values;
        joint.rotationLowerLimit = {v[0], v[2], v[4]};
        joint.rotationUpperLimit = {v[1], v[3], v[5]};
    }
}

bool CPolyRigidBody::Build(const mmd::CPMXData& data, float loadScale,
                           const std::vector<SettingEntry>& settingKeys, CPolySkeleton& skeleton)
{
    return BuildFromRecords(data.GetRigidBodies(), data.GetJoints(), loadScale, settingKeys,
                            skeleton);
}

bool CPolyRigidBody::BuildFromRecords(const std::vector<mmd::SPMXRigidBody>& bodies,
                                      const std::vector<mmd::SPMXJoint>& joints, float loadScale,
                                      const std::vector<SettingEntry>& keys,
                                      CPolySkeleton& skeleton)
{
    // Starts from nothing: earlier bodies and joints leave the world, and the last error and
    // skipped list are dropped.
    Clear();
    m_error.clear();
    m_skippedJoints.clear();
    // Without an engine world no body can be added, so the build fails before any key is read.
    if (m_world.GetWorld() == nullptr) return Fail("the physics world is not created");
    if (!ReadOverrides(keys)) return false;

    m_loadScale = loadScale;
    // The records are kept so that Create can make the bodies from them, paired by index with
    // m_masses.
    m_records = bodies;
    m_masses.reserve(bodies.size());
    for (const mmd::SPMXRigidBody& record : bodies) m_masses.push_back(MassOf(record));
    m_joints.reserve(joints.size());
    for (const mmd::SPMXJoint& record : joints) {
        auto joint = std::make_unique<CPolyJoint>();
        // Each joint takes its record and overrides before any body exists; Create binds it to
        // bodies later.
        joint->SetRecord(record, loadScale);
        ApplyLimitOverrides(*joint, loadScale);
        m_joints.push_back(std::move(joint));
    }
    // A failed Create has already cleared everything and set the error text.
    if (!Create(skeleton)) return false;
    // Pushes the remembered adjust-bone mode to the bodies just made.
    SetAdjustBoneMode(m_adjustBoneMode);
    const geometry::SMatrix4 placement = m_placement;
    // Re-applies the last model world matrix, so the new bodies start where the model stands.
    SetPlacement(placement);
    // Runs last, because it needs each body's bone and needs to know which joints were created.
    LinkBones(skeleton);
    return true;
}

bool CPolyRigidBody::Create(CPolySkeleton& skeleton)
{
    m_rigids.clear();
    m_rigids.reserve(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
        auto rigid = std::make_unique<CPolyRigid>();
        // The body is pushed before the check so that its error can be read from m_rigids.back().
        // The text is copied into Fail's argument before Fail's Clear destroys the body.
        bool isCreated = rigid->Create(m_records[i], m_masses[i], m_loadScale, &skeleton, m_world);
        m_rigids.push_back(std::move(rigid));
        if (!isCreated) return Fail(m_rigids.back()->GetError());
    }
    for (const auto& joint : m_joints) {
        // RigidAt gives null for an index outside the bodies, such as -1. Such a joint only lands
        // in the skipped list and does not fail the build.
        if (!joint->Create(RigidAt(joint->rigidBodyA), RigidAt(joint->rigidBodyB), m_world)) {
            m_skippedJoints.push_back("joint \"" + joint->name +
                                      "\" skipped: a body is missing or a value is not finite");
        }
    }
    return true;
}

CPolyRigid* CPolyRigidBody::RigidAt(int32_t index) const
{
    // Covers both negative indices and indices past the end; with 5 bodies, index 5 gives null.
    if (index < 0 || static_cast<size_t>(index) >= m_rigids.size()) return nullptr;
    return m_rigids[index].get();
}

void CPolyRigidBody::LinkBones(const CPolySkeleton& skeleton)
{
    // One entry per bone; -1 marks a bone that no body names.
    m_boneRigid.assign(skeleton.GetBoneCount(), -1);
    m_boneJoint.assign(skeleton.GetBoneCount(), -1);
    for (size_t i = 0; i < m_rigids.size(); ++i) {
        // When several bodies name the same bone, later ones overwrite earlier ones, so the last
        // body naming a bone owns it.
        if (m_rigids[i]->HasBone()) m_boneRigid[m_rigids[i]->boneIndex] = static_cast<int32_t>(i);
    }
    // Records the joint for end's bone when end owns that bone and other owns its parent bone. For
    // example, a joint between the bodies of bones 7 and 6, where 6 is 7's parent, sets
    // m_boneJoint[7] to j.
    auto linkEnd = [&](const CPolyRigid* end, const CPolyRigid* other, size_t jointIndex) {
        // A body whose bone was taken by a later body links nothing.
        if (!end->HasBone() || GetBoneRigid(end->boneIndex) != end) return;
        int32_t parent = skeleton.GetBone(end->boneIndex).parent;
        if (GetBoneRigid(parent) == other) {
            m_boneJoint[end->boneIndex] = static_cast<int32_t>(jointIndex);
        }
    };
    for (size_t j = 0; j < m_joints.size(); ++j) {
        const CPolyJoint& joint = *m_joints[j];
        // A skipped joint has no bodies to link.
        if (!joint.IsCreated()) continue;
        // Both ends are tried, so the joint's A/B order does not matter; a later joint for the
        // same bone overwrites the entry.
        linkEnd(joint.bodyA, joint.bodyB, j);
        linkEnd(joint.bodyB, joint.bodyA, j);
    }
}

CPolyRigid* CPolyRigidBody::GetBoneRigid(int32_t boneIndex) const
{
    if (boneIndex < 0 || static_cast<size_t>(boneIndex) >= m_boneRigid.size()) return nullptr;
    return RigidAt(m_boneRigid[boneIndex]);
}

CPolyJoint* CPolyRigidBody::GetBoneJoint(int32_t boneIndex) const
{
    if (boneIndex < 0 || static_cast<size_t>(boneIndex) >= m_boneJoint.size()) return nullptr;
    int32_t joint = m_boneJoint[boneIndex];
    return joint >= 0 ? m_joints[joint].get() : nullptr;
}

void CPolyRigidBody::SetPlacement(const geometry::SMatrix4& modelWorld)
{
    // Remembered so that the next build places its bodies the same way.
    m_placement = modelWorld;
    for (const auto& rigid : m_rigids) rigid->SetPlacement(modelWorld);
}

void CPolyRigidBody::ResetPhysics()
{
    for (const auto& rigid : m_rigids) rigid->ResetToBone();
}

void CPolyRigidBody::StopBodies()
{
    for (const auto& rigid : m_rigids) rigid->ClearVelocities();
    m_world.ClearForces();
}

void CPolyRigidBody::Wake()
{
    for (const auto& rigid : m_rigids) rigid->Wake();
}

void CPolyRigidBody::CorrectToBone()
{
    for (const auto& rigid : m_rigids) rigid->CorrectToBone();
}

void CPolyRigidBody::ApplyPhysicsToBones(CPolySkeleton& /*skeleton*/,
                                         const geometry::SMatrix4& /*world*/)
{
    ApplyPhysicsToBones();
}

void CPolyRigidBody::ApplyPhysicsToBones()
{
    // When several bodies write the same bone, the last in record order ends up in it.
    for (const auto& rigid : m_rigids) rigid->ApplyToBone();
}

void CPolyRigidBody::SetAdjustBoneMode(int mode)
{
    m_adjustBoneMode = mode;
    // Stored as well, so that bodies from a later build get the same mode.
    for (const auto& rigid : m_rigids) rigid->SetAdjustBoneMode(mode);
}

std::vector<SPolyRigidShape> CPolyRigidBody::GetRigidShapes() const
{
    std::vector<SPolyRigidShape> shapes;
    shapes.reserve(m_rigids.size());
    // One entry per body in record order, matching GetRigidTransforms index for index.
    for (const auto& rigid : m_rigids) shapes.push_back({rigid->shape, rigid->size, rigid->mode});
    return shapes;
}

void CPolyRigidBody::GetRigidTransforms(std::vector<geometry::SMatrix4>& transforms) const
{
    transforms.clear();
    for (const auto& rigid : m_rigids) transforms.push_back(rigid->GetTransform());
}

void CPolyRigidBody::GetJointTransforms(std::vector<geometry::SMatrix4>& transforms) const
{
    transforms.clear();
    for (const auto& joint : m_joints) {
        // Skipped joints leave no entry, so these indices need not match GetJoints.
        if (joint->IsCreated()) transforms.push_back(joint->GetTransform());
    }
}
