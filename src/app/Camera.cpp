/*
 * Keeps the rotation normalised whenever it is set, and works out the transform, view matrix and
 * axes from the position and rotation on each call, so none of them is stored.
 */
#include "app/Camera.h"

void CCamera::Set(const geometry::SVector3& position, const geometry::SQuaternion& rotation)
{
    m_position = position;
    SetRotation(rotation);
}

void CCamera::SetRotation(const geometry::SQuaternion& rotation)
{
    m_rotation = geometry::Normalize(rotation);
}

geometry::SMatrix4 CCamera::GetTransform() const
{
    return geometry::RotationTranslationMatrix(m_rotation, m_position);
}

geometry::SMatrix4 CCamera::GetViewMatrix() const
{
    // InverseAffine is enough because RotationTranslationMatrix builds only a rotation and a
    // translation.
    return geometry::InverseAffine(GetTransform());
}

geometry::SVector3 CCamera::GetForward() const
{
    return geometry::TransformNormal({0.0f, 0.0f, 1.0f}, geometry::RotationMatrix(m_rotation));
}

geometry::SVector3 CCamera::GetUp() const
{
    return geometry::TransformNormal({0.0f, 1.0f, 0.0f}, geometry::RotationMatrix(m_rotation));
}
