/*
 * Builds a collision shape, a motion state and a rigid body from a description, and manages the
 * body's place in a world. Create checks the size for the chosen shape and then the mass. It makes
 * either a kinematic body driven by a callback or a dynamic body that starts at a given transform.
 * Any failure stores a message for GetError. AddToWorld records the world, group and mask, so
 * RemoveFromWorld can later take out the body's constraints and then the body.
 */
#include "bullet/BulletShape.h"

#include "bullet/MotionState.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace bullet {

namespace {

// Rejects NaN, infinities, zero and negatives: 0.5 passes, while 0 and -1 fail.
bool IsUsableLength(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

}  // namespace

CBulletShape::CBulletShape() = default;

CBulletShape::~CBulletShape()
{
    RemoveFromWorld();
    // The body refers to the motion state and the shape, so it is destroyed before them, after
    // leaving the world.
    m_body.reset();
    m_motionState.reset();
    m_shape.reset();
}

// Stores the message and returns false, so callers can write return Fail(...).
bool CBulletShape::Fail(std::string message)
{
    m_error = std::move(message);
    return false;
}

bool CBulletShape::Create(const SBulletShapeDesc& desc)
{
    const btVector3& size = desc.size;
    switch (desc.shape) {
        case BULLET_SHAPE_SPHERE:
            if (!IsUsableLength(size.x())) return Fail("sphere radius is not a positive number");
            m_shape = std::make_unique<btSphereShape>(size.x());
            break;
        case BULLET_SHAPE_BOX:
            if (!IsUsableLength(size.x()) || !IsUsableLength(size.y()) ||
                !IsUsableLength(size.z())) {
                return Fail("box size is not positive on every axis");
            }
            m_shape = std::make_unique<btBoxShape>(size);
            break;
        case BULLET_SHAPE_CAPSULE:
            // A capsule of height 0 is a sphere, which the engine handles.
            if (!IsUsableLength(size.x()) || !std::isfinite(size.y()) || size.y() < 0.0f) {
                return Fail("capsule radius or height is not a positive number");
            }
            m_shape = std::make_unique<btCapsuleShape>(size.x(), size.y());
            break;
        default:
            return Fail("unknown shape " + std::to_string(desc.shape));
    }
    if (!std::isfinite(desc.mass) || desc.mass < 0.0f) return Fail("mass is not a number >= 0");

    btVector3 inertia(0.0f, 0.0f, 0.0f);
    float mass = desc.mass;
    if (desc.kinematicCallback != nullptr) {
        // The engine moves kinematic bodies itself and wants them massless.
        mass = 0.0f;
        m_motionState = std::make_unique<CMotionState>(desc.kinematicCallback);
    } else {
        // A zero mass makes a static body, so the inertia stays (0, 0, 0) and is not computed.
        if (mass != 0.0f) m_shape->calculateLocalInertia(mass, inertia);
        // The engine reads this motion state for the body's first transform, so the body starts at
        // startTransform.
        m_motionState = std::make_unique<btDefaultMotionState>(desc.startTransform);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, m_motionState.get(), m_shape.get(),
                                                  inertia);
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    info.m_restitution = desc.restitution;
    info.m_friction = desc.friction;
    m_body = std::make_unique<btRigidBody>(info);
    if (desc.kinematicCallback != nullptr) {
        // The kinematic flag makes the engine read the motion state each step instead of
        // integrating the body. Disabling deactivation keeps that reading going when the body
        // would otherwise sleep.
        m_body->setCollisionFlags(m_body->getCollisionFlags() |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        m_body->setActivationState(DISABLE_DEACTIVATION);
    }
    return true;
}

bool CBulletShape::AddToWorld(btDiscreteDynamicsWorld* world, int group, int mask)
{
    if (world == nullptr || !m_body) return Fail("no world or no body");
    // Removing first lets the body move to another world, or rejoin with a new group and mask.
    RemoveFromWorld();
    world->addRigidBody(m_body.get(), group, mask);
    m_world = world;
    m_group = group;
    m_mask = mask;
    m_isInWorld = true;
    return true;
}

void CBulletShape::RemoveFromWorld()
{
    if (!m_isInWorld) return;
    // The world's removeConstraint also drops the constraint from both bodies' reference lists, so
    // taking index 0 each time empties the list.
    while (m_body->getNumConstraintRefs() > 0) {
        m_world->removeConstraint(m_body->getConstraintRef(0));
    }
    m_world->removeRigidBody(m_body.get());
    m_world = nullptr;
    m_isInWorld = false;
}

bool CBulletShape::IsKinematic() const
{
    return m_body && m_body->isKinematicObject();
}

btTransform CBulletShape::GetTransform() const
{
    return m_body ? m_body->getWorldTransform() : btTransform::getIdentity();
}

void CBulletShape::SetTransform(const btTransform& transform)
{
    if (!m_body) return;
    m_body->setWorldTransform(transform);
    m_body->setInterpolationWorldTransform(transform);
    // A kinematic body's motion state is the bone callback, so only a dynamic body's motion state
    // is given the new transform.
    if (!IsKinematic()) m_motionState->setWorldTransform(transform);
}

void CBulletShape::ClearVelocities()
{
    if (!m_body) return;
    m_body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    m_body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    m_body->setInterpolationLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    m_body->setInterpolationAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    // Matching the interpolation transform to the current one stops the next step from blending in
    // the old place.
    m_body->setInterpolationWorldTransform(m_body->getWorldTransform());
    m_body->clearForces();
}

void CBulletShape::Wake()
{
    // Forced activation wakes a sleeping body, so a move or a new force takes effect at once.
    if (m_body) m_body->activate(true);
}

}  // namespace bullet
