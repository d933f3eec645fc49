// A perspective projection for a viewport: pixel size, vertical field of view and clip planes,
// and the left-handed matrix with depth 0 at the near plane and 1 at the far plane.
#pragma once

#include "foundation/MathTypes.h"

#include <cstdint>

class CProjection {
public:
    virtual ~CProjection() = default;

    void Set(int32_t width, int32_t height, float fieldOfView, float nearPlane, float farPlane);
    // A new viewport size. The vertical field of view is kept, so the horizontal one grows
    // and shrinks with the width. A size of zero (a minimised window) is ignored.
    void Resize(int32_t width, int32_t height);
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }

    // Rows for row vectors: a view-space point p becomes the clip-space point p · M.
    geometry::SMatrix4 GetMatrix() const;

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    float GetFieldOfView() const { return m_fieldOfView; }
    float GetNearPlane() const { return m_nearPlane; }
    float GetFarPlane() const { return m_farPlane; }

private:
    int32_t m_width = 1;
    int32_t m_height = 1;
    float m_fieldOfView = 45.0f;  // vertical, degrees
    float m_nearPlane = 0.01f;
    float m_farPlane = 500.0f;
};
