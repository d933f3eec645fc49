/*
 * Builds the character's rigid bodies and joints in the constructor. First come spheres and
 * capsules that follow the trunk, head, legs and arms. Then, for every hair and skirt chain the
 * skeleton lists, a simulated capsule is added per bone, joined link to link. Bodies are appended
 * to m_bodies and addressed by their index, which the Add methods return; AddChain passes those
 * indices to AddJoint, so each chain's first joint hangs it from the head or lower-body sphere.
 * MaskOf sets which groups each body meets.
 */
#include "DemoPhysics.h"

#include "DemoBody.h"

#include <algorithm>
#include <cmath>
#include <string>

using geometry::SVector3;

namespace {

// Shape and mode codes as the PMX rigid-body fields take them.
constexpr uint8_t kSphere = 0;
constexpr uint8_t kCapsule = 2;
constexpr uint8_t kFollowBone = 0;
constexpr uint8_t kSimulated = 1;

uint16_t MaskOf(uint8_t group)
{
    constexpr uint16_t kBodyBit = 1u << CDemoPhysics::kBodyGroup;
    constexpr uint16_t kSwingBits =
        (1u << CDemoPhysics::kSkirtGroup) | (1u << CDemoPhysics::kHairGroup);
    // Trunk and limb bodies meet both swinging groups, and swinging ones meet only the body:
    // kBodyGroup gives 6 and kHairGroup gives 1, so hair meets neither hair nor skirt.
    return group == CDemoPhysics::kBodyGroup ? kSwingBits : kBodyBit;
}

void Store(float target[3], const SVector3& value)
{
    target[0] = value.x;
    target[1] = value.y;
    target[2] = value.z;
}

}  // namespace

CDemoPhysics::CDemoPhysics(const CDemoSkeleton& skeleton) : m_skeleton(skeleton)
{
    // The head sphere's index is kept as the anchor for the hair chains.
    const int32_t head = AddSphere("頭", CDemoBody::kHeadCentre, 1.9f);
    AddCapsule("上半身", m_skeleton.Find("上半身"), {0.0f, 10.6f, 0.0f}, {0.0f, 11.9f, 0.0f}, 1.0f,
               kBodyGroup, kFollowBone);
    AddCapsule("上半身2", m_skeleton.Find("上半身2"), {0.0f, 12.2f, 0.0f}, {0.0f, 13.6f, 0.0f},
               1.05f, kBodyGroup, kFollowBone);
    // The lower-body sphere anchors the skirt chains.
    const int32_t lower = AddSphere("下半身", {0.0f, 9.5f, 0.0f}, 1.0f);
    // Each limb is built once for side 1 and once for side -1, with SideName supplying the name
    // prefix.
    for (int side : {1, -1}) {
        const std::string s = CDemoSkeleton::SideName(side);
        auto at = [&](const char* name) { return m_skeleton.GetPosition(s + name); };
        // The thigh capsule starts 30% of the way from hip to knee.
        SVector3 thighTop = at("足") + (at("ひざ") - at("足")) * 0.3f;
        AddCapsule(s + "足", m_skeleton.Find(s + "足"), thighTop, at("ひざ"), 0.7f, kBodyGroup,
                   kFollowBone);
        AddCapsule(s + "ひざ", m_skeleton.Find(s + "ひざ"), at("ひざ"), at("足首"), 0.55f,
                   kBodyGroup, kFollowBone);
        AddCapsule(s + "腕", m_skeleton.Find(s + "腕"), at("腕"), at("ひじ"), 0.45f, kBodyGroup,
                   kFollowBone);
        AddCapsule(s + "ひじ", m_skeleton.Find(s + "ひじ"), at("ひじ"), at("手首"), 0.38f,
                   kBodyGroup, kFollowBone);
    }

    // Joint limits per axis, symmetric about zero; the first link of a chain gets the tighter root
    // values.
    const float hairRoot[3] = {0.45f, 0.1f, 0.45f};
    const float hair[3] = {0.6f, 0.1f, 0.6f};
    for (const std::vector<int32_t>& chain : m_skeleton.GetHairChains()) {
        AddChain(chain, head, kHairGroup, 0.42f, hairRoot, hair);
    }
    const float skirtRoot[3] = {0.2f, 0.05f, 0.2f};
    const float skirt[3] = {0.4f, 0.05f, 0.4f};
    for (const std::vector<int32_t>& chain : m_skeleton.GetSkirtChains()) {
        AddChain(chain, lower, kSkirtGroup, 0.3f, skirtRoot, skirt);
    }
}

int32_t CDemoPhysics::AddSphere(std::string_view bone, const SVector3& centre, float radius)
{
    mmd::SPMXRigidBody body{};
    body.name = std::string(bone);
    // The sphere follows the bone found under the same name as the body.
    body.bone = m_skeleton.Find(bone);
    body.group = kBodyGroup;
    body.mask = MaskOf(kBodyGroup);
    body.shape = kSphere;
    body.size[0] = radius;
    Store(body.position, centre);
    body.mass = 1.0f;
    body.linearDamping = 0.5f;
    body.angularDamping = 0.5f;
    body.friction = 0.5f;
    body.mode = kFollowBone;
    m_bodies.push_back(body);
    // Joints refer to the new body by this index.
    return static_cast<int32_t>(m_bodies.size() - 1);
}

int32_t CDemoPhysics::AddCapsule(std::string_view name, int32_t bone, const SVector3& from,
                                 const SVector3& to, float radius, uint8_t group, uint8_t mode)
{
    mmd::SPMXRigidBody body{};
    body.name = std::string(name);
    body.bone = bone;
    body.group = group;
    body.mask = MaskOf(group);
    body.shape = kCapsule;
    const float length = geometry::Distance(from, to);
    body.size[0] = radius;
    // The height is 80% of the span between the two points.
    body.size[1] = length * 0.8f;
    Store(body.position, (from + to) * 0.5f);
    // The capsule's axis is its local y; turning about x and then about y lays it along the
    // line (rotations are applied z, x, y).
    const SVector3 d = geometry::Normalize(to - from);
    body.rotation[0] = std::acos(std::clamp(d.y, -1.0f, 1.0f));
    // acos gives the tilt from vertical and atan2 the heading about y; an upright line, d = (0, 1,
    // 0), gives no turn at all.
    body.rotation[1] = std::atan2(d.x, d.z);
    // Simulated links are lighter than bone-following bodies.
    body.mass = mode == kFollowBone ? 1.0f : 0.4f;
    body.linearDamping = 0.5f;
    body.angularDamping = 0.5f;
    body.friction = 0.5f;
    body.mode = mode;
    m_bodies.push_back(body);
    return static_cast<int32_t>(m_bodies.size() - 1);
}

void CDemoPhysics::AddChain(const std::vector<int32_t>& chain, int32_t anchorBody, uint8_t group,
                            float radius, const float rootLimit[3], const float limit[3])
{
    int32_t previous = anchorBody;
    for (size_t k = 0; k < chain.size(); ++k) {
        const int32_t bone = chain[k];
        SVector3 from = m_skeleton.GetPosition(bone);
        SVector3 to = m_skeleton.GetTailPosition(bone);
        // Each link is 15% thinner than the one before, measured from the root: link 2 gets 0.7 of
        // the radius.
        float taper = 1.0f - 0.15f * static_cast<float>(k);
        int32_t body = AddCapsule(m_skeleton.GetBones()[static_cast<size_t>(bone)].name, bone, from,
                                  to, radius * taper, group, kSimulated);
        // The joint sits at the bone's head, where it meets the previous body; the first joint
        // ties the chain to the anchor with rootLimit.
        AddJoint(previous, body, from, k == 0 ? rootLimit : limit);
        previous = body;
    }
}

void CDemoPhysics::AddJoint(int32_t bodyA, int32_t bodyB, const SVector3& position,
                            const float limit[3])
{
    mmd::SPMXJoint joint{};
    // Named after the body it hangs, so joint names follow the chain's bone names.
    joint.name = "J_" + m_bodies[static_cast<size_t>(bodyB)].name;
    joint.type = 0;
    joint.rigidBodyA = bodyA;
    joint.rigidBodyB = bodyB;
    Store(joint.position, position);
    for (int axis = 0; axis < 3; ++axis) {
        joint.rotationLowerLimit[axis] = -limit[axis];
        joint.rotationUpperLimit[axis] = limit[axis];
    }
    m_joints.push_back(joint);
}
