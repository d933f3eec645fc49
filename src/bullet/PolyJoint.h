// One joint of a model: the PMX record (limits possibly replaced by setting keys) and the
// six-degree-of-freedom spring constraint it became between its two bodies.
#pragma once

#include "bullet/BulletJoint.h"
#include "foundation/MathTypes.h"

#include "mmd/PMXData.h"

#include <cstdint>
#include <memory>
#include <string>

class CPolyRigid;

namespace bullet {
class CBullet;
}

class CPolyJoint {
public:
    CPolyJoint() = default;
    virtual ~CPolyJoint() = default;
    CPolyJoint(const CPolyJoint&) = delete;
    CPolyJoint& operator=(const CPolyJoint&) = delete;

    // Takes the record (position and translation limits times the load scale). Angles in radians.
    void SetRecord(const mmd::SPMXJoint& record, float loadScale);
    // Connects the two bodies and adds the constraint to the world; false (the joint skipped)
    // when a body is missing or a value is not finite. A rotation spring turns a simulated body
    // hanging from a bone-following one into a body that keeps its bone's position.
    bool Create(CPolyRigid* bodyA, CPolyRigid* bodyB, bullet::CBullet& world);
    bool IsCreated() const { return bulletJoint != nullptr; }
    // Rotation (same angle order as the bodies) times T(position): the joint in model space.
    geometry::SMatrix4 GetRestTransform() const;
    // Where the joint is now: its frame in body A carried along with body A. Created joints only.
    geometry::SMatrix4 GetTransform() const;

    // Brings an angle into [-pi, pi].
    static float WrapAngle(float angle);

    std::string name;
    uint8_t type = 0;
    int32_t rigidBodyA = -1;
    int32_t rigidBodyB = -1;
    geometry::SVector3 position;               // metres
    geometry::SVector3 rotation;               // radians
    geometry::SVector3 translationLowerLimit;  // metres
    geometry::SVector3 translationUpperLimit;
    geometry::SVector3 rotationLowerLimit;  // radians
    geometry::SVector3 rotationUpperLimit;
    geometry::SVector3 springTranslation;  // not scaled
    geometry::SVector3 springRotation;
    CPolyRigid* bodyA = nullptr;
    CPolyRigid* bodyB = nullptr;
    std::unique_ptr<bullet::CBulletJoint> bulletJoint;

private:
    bool HasFiniteValues() const;
    void PromoteBodyModes();
};
