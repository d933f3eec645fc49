// One six-degree-of-freedom spring constraint between two bodies, in physics space.
#pragma once

#include <LinearMath/btTransform.h>

#include <memory>

class btDiscreteDynamicsWorld;
class btGeneric6DofSpringConstraint;
class btRigidBody;

namespace bullet {

struct SBulletJointDesc {
    btTransform frameInA = btTransform::getIdentity();
    btTransform frameInB = btTransform::getIdentity();
    btVector3 linearLowerLimit{0.0f, 0.0f, 0.0f};
    btVector3 linearUpperLimit{0.0f, 0.0f, 0.0f};
    btVector3 angularLowerLimit{0.0f, 0.0f, 0.0f};
    btVector3 angularUpperLimit{0.0f, 0.0f, 0.0f};
    // Stiffness per axis: translation X, Y, Z, then rotation X, Y, Z; a spring is on above 0.
    float stiffness[6] = {};
};

class CBulletJoint {
public:
    static constexpr float kSpringDamping = 0.01f;
    static constexpr float kStopErrorReduction = 0.8f;
    static constexpr float kStopConstraintForceMixing = 0.2f;

    CBulletJoint();
    // The joint must leave the world before either of its bodies does.
    virtual ~CBulletJoint();
    CBulletJoint(const CBulletJoint&) = delete;
    CBulletJoint& operator=(const CBulletJoint&) = delete;

    void Create(btRigidBody& bodyA, btRigidBody& bodyB, const SBulletJointDesc& desc);
    // Collisions between the two bodies stay enabled.
    void AddToWorld(btDiscreteDynamicsWorld* world);
    void RemoveFromWorld();

    btGeneric6DofSpringConstraint* GetConstraint() const { return m_constraint.get(); }
    bool IsInWorld() const { return m_world != nullptr; }

private:
    std::unique_ptr<btGeneric6DofSpringConstraint> m_constraint;
    btDiscreteDynamicsWorld* m_world = nullptr;
};

}  // namespace bullet
