/*
 * Builds and places one finger bone's capsule body. Create makes the capsule with this object as
 * its kinematic callback. SetPose turns two joints into a pose matrix, and SetTouching adds the
 * capsule to the physics world or removes it. The engine reads the pose through GetWorldTransform
 * and its own writes are dropped, so m_pose alone decides where the body is.
 */
#include "leapmotion/LeapBoneObject.h"

#include "bullet/Bullet.h"
#include "bullet/PhysicsSpace.h"

#include <cmath>

namespace leapmotion {

namespace {

// The hand's bodies are in every group and meet every group a character's body lets in.
constexpr int kHandGroup = -1;
constexpr int kHandMask = -1;

}  // namespace

CLeapBoneObject::~CLeapBoneObject()
{
    m_shape.RemoveFromWorld();
}

bool CLeapBoneObject::Create(bullet::CBullet& world, float length)
{
    m_world = &world;
    bullet::SBulletShapeDesc desc;
    desc.shape = bullet::BULLET_SHAPE_CAPSULE;
    // x carries the radius and y the length, both converted by kToPhysicsScale.
    desc.size = btVector3(kRadius, length, 0.0f) * bullet::kToPhysicsScale;
    desc.kinematicCallback = this;
    return m_shape.Create(desc);
}

void CLeapBoneObject::SetPose(const geometry::SVector3& from, const geometry::SVector3& to)
{
    // The capsule's axis is its y axis.
    const geometry::SVector3 axis = geometry::Normalize(to - from);
    // Coincident joints normalise to the zero vector: the rotation rows keep their previous values
    // and only the centre moves to `from`.
    if (geometry::Length(axis) == 0.0f) {
        m_pose.SetTranslation(from);
        return;
    }
    // The helper must not be nearly parallel to the bone, or the cross product would vanish. A
    // bone along y (axis.y = 1) therefore takes the x axis as its helper.
    const geometry::SVector3 helper =
        std::fabs(axis.y) < 0.9f ? geometry::SVector3{0, 1, 0} : geometry::SVector3{1, 0, 0};
    const geometry::SVector3 side = geometry::Normalize(geometry::Cross(helper, axis));
    const geometry::SVector3 front = geometry::Cross(side, axis);
    const geometry::SVector3 rows[3] = {side, axis, front};
    for (int row = 0; row < 3; ++row) {
        m_pose.m[row][0] = rows[row].x;
        m_pose.m[row][1] = rows[row].y;
        m_pose.m[row][2] = rows[row].z;
        m_pose.m[row][3] = 0.0f;
    }
    m_pose.SetTranslation((from + to) * 0.5f);
    m_pose.m[3][3] = 1.0f;
}

void CLeapBoneObject::SetTouching(bool isTouching)
{
    // Does nothing when the body is already in the requested state or when Create has not yet set
    // a world.
    if (isTouching == m_shape.IsInWorld() || m_world == nullptr) return;
    if (!isTouching) {
        m_shape.RemoveFromWorld();
        return;
    }
    m_shape.SetTransform(bullet::ToPhysics(m_pose));
    m_shape.AddToWorld(m_world->GetWorld(), kHandGroup, kHandMask);
}

void CLeapBoneObject::SetWorldTransform(const geometry::SMatrix4& /*transform*/) {}

void CLeapBoneObject::GetWorldTransform(geometry::SMatrix4& transform) const
{
    transform = m_pose;
}

}  // namespace leapmotion
