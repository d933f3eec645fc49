// The viewer's camera: a position in model units (metres) and an orientation, left-handed with
// +Z forward and +Y up.
#pragma once

#include "foundation/MathTypes.h"

class CCamera {
public:
    virtual ~CCamera() = default;

    void Set(const geometry::SVector3& position, const geometry::SQuaternion& rotation);
    void SetPosition(const geometry::SVector3& position) { m_position = position; }
    void SetRotation(const geometry::SQuaternion& rotation);

    const geometry::SVector3& GetPosition() const { return m_position; }
    const geometry::SQuaternion& GetRotation() const { return m_rotation; }
    // Camera space to world space: the rotation, then the position.
    geometry::SMatrix4 GetTransform() const;
    // World space to camera space, the inverse of GetTransform.
    geometry::SMatrix4 GetViewMatrix() const;
    // The unit vectors of the camera's axes in world space.
    geometry::SVector3 GetForward() const;
    geometry::SVector3 GetUp() const;

private:
    geometry::SVector3 m_position;
    geometry::SQuaternion m_rotation;
};
