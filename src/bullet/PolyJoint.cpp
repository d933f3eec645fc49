/*
 * Turns a PMX joint record into a spring constraint between two model bodies. SetRecord copies the
 * record and scales its lengths. Create checks the bodies and values and expresses the joint's
 * rest frame in each body's rest frame. It then converts limits and springs for the mirrored
 * physics space and adds the constraint to the world. Both bodies must already have rigid bodies,
 * and Create may change one body's mode.
 */
#include "bullet/PolyJoint.h"

#include "bullet/Bullet.h"
#include "bullet/PhysicsSpace.h"
#include "bullet/PolyRigid.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <numbers>

namespace {

geometry::SVector3 ToVector(const float values[3])
{
    return {values[0], values[1], values[2]};
}

bool IsFinite(const geometry::SVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

btVector3 ToBullet(const geometry::SVector3& v)
{
    return btVector3(v.x, v.y, v.z);
}

}  // namespace

void CPolyJoint::SetRecord(const mmd::SPMXJoint& record, float loadScale)
{
    name = record.name;
    type = record.type;
    rigidBodyA = record.rigidBodyA;
    rigidBodyB = record.rigidBodyB;
    // Only lengths take the load scale; angles and spring stiffness are kept as stored.
    position = ToVector(record.position) * loadScale;
    rotation = ToVector(record.rotation);
    translationLowerLimit = ToVector(record.translationLowerLimit) * loadScale;
    translationUpperLimit = ToVector(record.translationUpperLimit) * loadScale;
    rotationLowerLimit = ToVector(record.rotationLowerLimit);
    rotationUpperLimit = ToVector(record.rotationUpperLimit);
    springTranslation = ToVector(record.springTranslation);
    springRotation = ToVector(record.springRotation);
}

float CPolyJoint::WrapAngle(float angle)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    if (angle >= -kPi && angle <= kPi) return angle;
    // One step of 2 pi for the usual case, a remainder for far-out values.
    float wrapped = angle > kPi ? angle - 2.0f * kPi : angle + 2.0f * kPi;
    // Example: 4.0 becomes 4.0 - 6.283 = -2.283 in one step. 10.0 gives 3.717, still past pi, so
    // the remainder is used, giving 10 - 12.566 = -2.566.
    if (wrapped < -kPi || wrapped > kPi) wrapped = std::remainder(angle, 2.0f * kPi);
    return wrapped;
}

bool CPolyJoint::HasFiniteValues() const
{
    return IsFinite(position) && IsFinite(rotation) && IsFinite(translationLowerLimit) &&
           IsFinite(translationUpperLimit) && IsFinite(rotationLowerLimit) &&
           IsFinite(rotationUpperLimit) && IsFinite(springTranslation) && IsFinite(springRotation);
}

bool CPolyJoint::Create(CPolyRigid* a, CPolyRigid* b, bullet::CBullet& world)
{
    // The old constraint is destroyed first, which takes it out of the world. A failed Create then
    // leaves the joint uncreated, with only the given bodies recorded.
    bulletJoint.reset();
    bodyA = a;
    bodyB = b;
    if (a == nullptr || b == nullptr || a == b || a->bulletShape.GetBody() == nullptr ||
        b->bulletShape.GetBody() == nullptr || !HasFiniteValues()) {
        return false;
    }

    const geometry::SMatrix4 joint = GetRestTransform();
    bullet::SBulletJointDesc desc;
    // The joint's rest transform times the inverse of a body's rest transform is the joint frame
    // relative to that body. For a body at the origin with no rotation, this frame is the joint's
    // rest transform itself.
    desc.frameInA = bullet::ToPhysics(
        geometry::MultiplyAffine(joint, geometry::InverseAffine(a->GetRestTransform())));
    desc.frameInB = bullet::ToPhysics(
        geometry::MultiplyAffine(joint, geometry::InverseAffine(b->GetRestTransform())));
    // The limits are stored in metres, and times 12.658 puts them in PMX units: 0.079 m becomes
    // 1.0.
    desc.linearLowerLimit = ToBullet(translationLowerLimit) * bullet::kToPhysicsScale;
    desc.linearUpperLimit = ToBullet(translationUpperLimit) * bullet::kToPhysicsScale;
    // The mirrored Z turns every rotation the other way: the limits swap and change sign.
    desc.angularLowerLimit =
        btVector3(WrapAngle(-rotationUpperLimit.x), WrapAngle(-rotationUpperLimit.y),
                  WrapAngle(-rotationUpperLimit.z));
    // Example: rotation limits [-0.5, 0.2] on X become a lower limit of -0.2 and an upper limit of
    // 0.5.
    desc.angularUpperLimit =
        btVector3(WrapAngle(-rotationLowerLimit.x), WrapAngle(-rotationLowerLimit.y),
                  WrapAngle(-rotationLowerLimit.z));
    // Stiffness goes to the engine unscaled, and only positive values turn a spring on.
    const float stiffness[6] = {springTranslation.x, springTranslation.y, springTranslation.z,
                                springRotation.x,    springRotation.y,    springRotation.z};
    std::copy(std::begin(stiffness), std::end(stiffness), std::begin(desc.stiffness));

    bulletJoint = std::make_unique<bullet::CBulletJoint>();
    bulletJoint->Create(*a->bulletShape.GetBody(), *b->bulletShape.GetBody(), desc);
    bulletJoint->AddToWorld(world.GetWorld());
    PromoteBodyModes();
    return true;
}

geometry::SMatrix4 CPolyJoint::GetRestTransform() const
{
    // Z, then X, then Y, the same order the bodies use, so the joint and body frames agree.
    geometry::SMatrix4 joint =
        geometry::Multiply(geometry::Multiply(geometry::RotationZMatrix(rotation.z),
                                              geometry::RotationXMatrix(rotation.x)),
                           geometry::RotationYMatrix(rotation.y));
    joint.SetTranslation(position);
    return joint;
}

geometry::SMatrix4 CPolyJoint::GetTransform() const
{
    const geometry::SMatrix4 frameInA = geometry::MultiplyAffine(
        GetRestTransform(), geometry::InverseAffine(bodyA->GetRestTransform()));
    // Needs bodyA from a successful Create. The joint's frame in A, carried by A's current
    // transform, gives the joint's place now.
    return geometry::MultiplyAffine(frameInA, bodyA->GetTransform());
}

void CPolyJoint::PromoteBodyModes()
{
    // Without a positive rotation spring on any axis, both bodies keep their modes.
    if (springRotation.x <= 0.0f && springRotation.y <= 0.0f && springRotation.z <= 0.0f) return;
    // Only the simulated side of a simulated and bone-following pair is promoted. Other pairs,
    // including two simulated bodies, are left alone.
    if (bodyA->mode == POLY_RIGID_SIMULATED && bodyB->mode == POLY_RIGID_FOLLOW_BONE) {
        bodyA->SetMode(POLY_RIGID_SIMULATED_BONE_POSITION);
    } else if (bodyA->mode == POLY_RIGID_FOLLOW_BONE && bodyB->mode == POLY_RIGID_SIMULATED) {
        bodyB->SetMode(POLY_RIGID_SIMULATED_BONE_POSITION);
    }
}
