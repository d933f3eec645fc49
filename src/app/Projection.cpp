/*
 * Keeps the viewport size, the vertical field of view and the clip planes, and rebuilds the
 * perspective matrix from them on each GetMatrix call. Set stores the lens values, then hands the
 * size to Resize, which keeps the previous size when either dimension is not positive.
 */
#include "app/Projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void CProjection::Set(int32_t width, int32_t height, float fieldOfView, float nearPlane,
                      float farPlane)
{
    m_fieldOfView = fieldOfView;
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    Resize(width, height);
}

void CProjection::Resize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) return;
    m_width = width;
    m_height = height;
}

geometry::SMatrix4 CProjection::GetMatrix() const
{
    // Angles outside (0, 180) and inverted or touching clip planes would give infinities; they
    // are held to the nearest usable value.
    const float degrees = std::clamp(m_fieldOfView, 0.1f, 179.0f);
    const float nearPlane = std::max(m_nearPlane, 1e-5f);
    const float farPlane = std::max(m_farPlane, nearPlane * 1.0001f);
    // Cotangent of half the angle: 90 degrees gives 1 / tan(45°) = 1.
    const float yScale = 1.0f / std::tan(degrees * std::numbers::pi_v<float> / 360.0f);
    // Divided by the aspect ratio: 1920 by 1080 gives xScale = 0.5625 × yScale.
    const float xScale = yScale * static_cast<float>(m_height) / static_cast<float>(m_width);
    const float depthScale = farPlane / (farPlane - nearPlane);
    geometry::SMatrix4 matrix;
    matrix.m[0][0] = xScale;
    matrix.m[1][1] = yScale;
    matrix.m[2][2] = depthScale;
    matrix.m[2][3] = 1.0f;
    // With w = z, depth is f/(f-n) - n·f/((f-n)·z): 0 at z = n and 1 at z = f.
    matrix.m[3][2] = -nearPlane * depthScale;
    matrix.m[3][3] = 0.0f;
    return matrix;
}
