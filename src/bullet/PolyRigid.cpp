/*
 * A model rigid body tied to a skeleton bone, built from a PMX record. Create scales and checks
 * the record and derives the rest rotation and the bone offset. It then makes either a kinematic
 * body that reads its place from the bone through GetWorldTransform, or a simulated body starting
 * at its rest transform. After a step, ApplyToBone writes simulated bodies back into their bones,
 * and CorrectToBone can pull a body's position to its bone. SetPlacement carries the body along
 * when the model's world transform changes.
 */
#include "bullet/PolyRigid.h"

#include "bullet/Bullet.h"
#include "bullet/PhysicsSpace.h"
#include "model/PolySkeleton.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace {

geometry::SVector3 ToVector(const float values[3])
{
    return {values[0], values[1], values[2]};
}

bool IsFinite(const geometry::SVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Group 255 is in every group; groups past the mask's bits are in none.
int CollisionGroupBit(uint8_t group)
{
    // Example: group 0 gives bit 1 and group 3 gives 8. Groups 31 to 254 give 0, and 255 gives -1,
    // with all bits set.
    if (group == 255) return -1;
    return group < 31 ? 1 << group : 0;
}

}  // namespace

bool CPolyRigid::Fail(std::string message)
{
    // Prefixes the body's name, so the message says which body failed.
    m_error = "rigid body \"" + name + "\": " + std::move(message);
    return false;
}

bool CPolyRigid::Create(const mmd::SPMXRigidBody& record, float mass, float loadScale,
                        CPolySkeleton* skeleton, bullet::CBullet& world)
{
    name = record.name;
    this->skeleton = skeleton;
    boneIndex = record.bone;
    // A missing or out-of-range bone leaves the bind position at zero.
    boneBindPosition = HasBone() ? skeleton->GetBone(boneIndex).bindPosition : geometry::SVector3{};
    collisionGroup = record.group;
    collisionMask = record.mask;
    shape = record.shape;
    size = ToVector(record.size) * loadScale;
    position = ToVector(record.position) * loadScale;
    rotation = ToVector(record.rotation);
    linearDamping = record.linearDamping;
    angularDamping = record.angularDamping;
    restitution = record.restitution;
    friction = record.friction;
    this->mode = record.mode;

    // std::min and std::max pass NaN through unchanged, so NaN is rejected before the clamp.
    if (std::isnan(mass)) return Fail("mass is not a number");
    // Clamps into [kMinMass, kMaxMass]; positive infinity becomes kMaxMass and negative infinity
    // becomes kMinMass.
    this->mass = std::max(std::min(mass, kMaxMass), kMinMass);
    if (!IsFinite(size) || !IsFinite(position) || !IsFinite(rotation)) {
        return Fail("size, position or rotation is not a finite number");
    }

    restRotation = geometry::Multiply(geometry::Multiply(geometry::RotationZMatrix(rotation.z),
                                                         geometry::RotationXMatrix(rotation.x)),
                                      geometry::RotationYMatrix(rotation.y));
    inverseRestRotation = geometry::InverseAffine(restRotation);
    // The rest rotation with the translation position minus bind position: the body's rest place
    // relative to its bone.
    boneOffset = restRotation;
    boneOffset.SetTranslation(position - boneBindPosition);
    // The model world is identity until SetPlacement gives it a value.
    modelWorld = geometry::SMatrix4{};

    bullet::SBulletShapeDesc desc;
    desc.shape = shape;
    desc.size = btVector3(size.x, size.y, size.z) * bullet::kToPhysicsScale;
    desc.mass = this->mass;
    desc.linearDamping = linearDamping;
    desc.angularDamping = angularDamping;
    desc.restitution = restitution;
    desc.friction = friction;
    // A bone-following body passes this object as the callback, so the engine reads
    // GetWorldTransform each step. The others start at the rest pose.
    if (mode == POLY_RIGID_FOLLOW_BONE) {
        desc.kinematicCallback = this;
    } else {
        desc.startTransform = bullet::ToPhysics(GetRestTransform());
    }
    if (!bulletShape.Create(desc)) return Fail(bulletShape.GetError());
    // The group becomes a single bit, while the mask is passed as stored.
    if (!bulletShape.AddToWorld(world.GetWorld(), CollisionGroupBit(collisionGroup),
                                collisionMask)) {
        return Fail(bulletShape.GetError());
    }
    return true;
}

bool CPolyRigid::HasBone() const
{
    return skeleton != nullptr && boneIndex >= 0 &&
           static_cast<size_t>(boneIndex) < skeleton->GetBoneCount();
}

void CPolyRigid::SetWorldTransform(const geometry::SMatrix4& /*transform*/) {}

void CPolyRigid::GetWorldTransform(geometry::SMatrix4& transform) const
{
    if (HasBone()) {
        // Row-vector order: the offset, carried by the bone's world matrix, then placed by the
        // model world.
        transform = geometry::MultiplyAffine(
            geometry::MultiplyAffine(boneOffset, skeleton->GetBone(boneIndex).worldMatrix),
            modelWorld);
    } else {
        // Without a bone, the model world alone places the offset.
        transform = geometry::MultiplyAffine(boneOffset, modelWorld);
    }
}

geometry::SMatrix4 CPolyRigid::GetRestTransform() const
{
    geometry::SMatrix4 rest = restRotation;
    rest.SetTranslation(position);
    return rest;
}

geometry::SMatrix4 CPolyRigid::GetTransform() const
{
    return bullet::ToScene(bulletShape.GetTransform());
}

void CPolyRigid::SetTransform(const geometry::SMatrix4& transform)
{
    bulletShape.SetTransform(bullet::ToPhysics(transform));
}

bool CPolyRigid::IsCorrectedByAdjustBoneMode() const
{
    // Mode 1 corrects only bone-position bodies and mode 2 every simulated one. Any mode above 2
    // corrects every body, and 0 or negative corrects none.
    switch (adjustBoneMode) {
        case 1:
            return mode == POLY_RIGID_SIMULATED_BONE_POSITION;
        case 2:
            return mode == POLY_RIGID_SIMULATED || mode == POLY_RIGID_SIMULATED_BONE_POSITION;
        default:
            return adjustBoneMode > 2;
    }
}

void CPolyRigid::CorrectToBone()
{
    btRigidBody* body = bulletShape.GetBody();
    if (body == nullptr || !HasBone() || !IsCorrectedByAdjustBoneMode()) return;
    geometry::SMatrix4 wanted;
    GetWorldTransform(wanted);
    // Moving the origin by the difference to the bone's place puts it there; the rotation stays.
    body->getWorldTransform().setOrigin(bullet::ToPhysicsPosition(wanted.GetTranslation()));
}

void CPolyRigid::ApplyToBone()
{
    // Bone-following bodies already match their bone, so only simulated ones write back.
    if (mode == POLY_RIGID_FOLLOW_BONE || !HasBone() || bulletShape.GetBody() == nullptr) return;
    // T(bone bind position - position) * R^-1 is the inverse of the bone offset.
    geometry::SMatrix4 boneFromBody = geometry::MultiplyAffine(
        geometry::TranslationMatrix(boneBindPosition - position), inverseRestRotation);
    // The body's scene transform, taken back to the bone by the inverse offset and out of the
    // scene by the inverse model world, becomes the bone's world matrix.
    skeleton->GetBone(boneIndex).worldMatrix =
        geometry::MultiplyAffine(geometry::MultiplyAffine(boneFromBody, GetTransform()),
                                 geometry::InverseAffine(modelWorld));
}

void CPolyRigid::SetPlacement(const geometry::SMatrix4& world)
{
    if (bulletShape.GetBody() != nullptr) {
        // Removing the old model world and applying the new one keeps the body in place relative
        // to the model, so a moved model does not leave bodies behind.
        SetTransform(geometry::MultiplyAffine(
            geometry::MultiplyAffine(GetTransform(), geometry::InverseAffine(modelWorld)), world));
    }
    // Stored only after the move, since the move needs the old value.
    modelWorld = world;
}

void CPolyRigid::ResetToBone()
{
    geometry::SMatrix4 transform;
    GetWorldTransform(transform);
    // Moves the body to where its bone now holds it, without touching its velocities.
    SetTransform(transform);
}

void CPolyRigid::ClearVelocities()
{
    bulletShape.ClearVelocities();
}

void CPolyRigid::Wake()
{
    bulletShape.Wake();
}
