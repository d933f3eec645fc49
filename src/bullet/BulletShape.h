// One collision shape and its rigid body, with the collision group and mask it joins the world
// with. Everything here is in physics space.
#pragma once

#include "bullet/BulletMotionStateCallback.h"

#include <LinearMath/btTransform.h>

#include <memory>
#include <string>

class btCollisionShape;
class btDiscreteDynamicsWorld;
class btMotionState;
class btRigidBody;

namespace bullet {

enum EBulletShapeType { BULLET_SHAPE_SPHERE = 0, BULLET_SHAPE_BOX = 1, BULLET_SHAPE_CAPSULE = 2 };

struct SBulletShapeDesc {
    int shape = BULLET_SHAPE_SPHERE;
    // Sphere: radius in x. Box: half extents. Capsule: radius in x, height in y.
    btVector3 size{1.0f, 1.0f, 1.0f};
    float mass = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float restitution = 0.0f;
    float friction = 0.5f;
    // A kinematic body takes its transform from the callback each step and never sleeps; a
    // dynamic one starts at `startTransform`.
    CBulletMotionStateCallback* kinematicCallback = nullptr;
    btTransform startTransform = btTransform::getIdentity();
};

class CBulletShape {
public:
    CBulletShape();
    virtual ~CBulletShape();
    CBulletShape(const CBulletShape&) = delete;
    CBulletShape& operator=(const CBulletShape&) = delete;

    // False with an error text for an unknown shape or a size or mass the engine cannot use.
    bool Create(const SBulletShapeDesc& desc);
    bool AddToWorld(btDiscreteDynamicsWorld* world, int group, int mask);
    // Removes the body's constraints from the world first.
    void RemoveFromWorld();

    btRigidBody* GetBody() const { return m_body.get(); }
    int GetGroup() const { return m_group; }
    int GetMask() const { return m_mask; }
    bool IsInWorld() const { return m_isInWorld; }
    bool IsKinematic() const;
    const std::string& GetError() const { return m_error; }

    btTransform GetTransform() const;
    // Also the interpolation transform, so the move is not taken for motion.
    void SetTransform(const btTransform& transform);
    void ClearVelocities();
    void Wake();

private:
    bool Fail(std::string message);

    std::unique_ptr<btCollisionShape> m_shape;
    std::unique_ptr<btMotionState> m_motionState;
    std::unique_ptr<btRigidBody> m_body;
    btDiscreteDynamicsWorld* m_world = nullptr;
    int m_group = 0;
    int m_mask = 0;
    bool m_isInWorld = false;
    std::string m_error;
};

}  // namespace bullet
