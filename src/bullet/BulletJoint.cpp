/*
 * Wraps one spring constraint and remembers which world holds it. Create builds and configures the
 * constraint outside any world. AddToWorld inserts it, and RemoveFromWorld and the destructor take
 * it out. Create and AddToWorld first remove any constraint already in a world, so calling them
 * again leaves nothing stale behind.
 */
#include "bullet/BulletJoint.h"

#include <btBulletDynamicsCommon.h>

namespace bullet {

CBulletJoint::CBulletJoint() = default;

CBulletJoint::~CBulletJoint()
{
    RemoveFromWorld();
}

void CBulletJoint::Create(btRigidBody& bodyA, btRigidBody& bodyB, const SBulletJointDesc& desc)
{
    RemoveFromWorld();
    // The final true makes body A's frame the reference for the linear limits.
    m_constraint = std::make_unique<btGeneric6DofSpringConstraint>(bodyA, bodyB, desc.frameInA,
                                                                   desc.frameInB, true);
    m_constraint->setLinearLowerLimit(desc.linearLowerLimit);
    m_constraint->setLinearUpperLimit(desc.linearUpperLimit);
    m_constraint->setAngularLowerLimit(desc.angularLowerLimit);
    m_constraint->setAngularUpperLimit(desc.angularUpperLimit);
    for (int axis = 0; axis < 6; ++axis) {
        // An axis with zero or negative stiffness gets no spring and is held only by its limits;
        // equal lower and upper limits lock it.
        m_constraint->enableSpring(axis, desc.stiffness[axis] > 0.0f);
        m_constraint->setStiffness(axis, desc.stiffness[axis]);
        m_constraint->setDamping(axis, kSpringDamping);
        m_constraint->setParam(BT_CONSTRAINT_STOP_ERP, kStopErrorReduction, axis);
        m_constraint->setParam(BT_CONSTRAINT_STOP_CFM, kStopConstraintForceMixing, axis);
    }
}

void CBulletJoint::AddToWorld(btDiscreteDynamicsWorld* world)
{
    if (world == nullptr || !m_constraint) return;
    RemoveFromWorld();
    world->addConstraint(m_constraint.get(), false);
    m_world = world;
}

void CBulletJoint::RemoveFromWorld()
{
    if (m_world == nullptr) return;
    // Harmless when a body already took the constraint out with itself.
    m_world->removeConstraint(m_constraint.get());
    m_world = nullptr;
}

}  // namespace bullet
