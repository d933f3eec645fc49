/*
 * Collects an axis-aligned box around shadow casters through Reset, Add and AddBox, then Fit
 * places an orthographic light camera on that box. Fit writes the view, projection and their
 * product, which the getters return. Reset must come before a new set of Add calls.
 */
#include "app/ShadowCamera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void CShadowCamera::Reset()
{
    // Inverted infinities let the first AddBox take the added box whole, and keep min.x > max.x so
    // IsEmpty holds until then.
    m_minimum = {FLT_MAX, FLT_MAX, FLT_MAX};
    m_maximum = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
}

void CShadowCamera::Add(const geometry::SVector3& centre, float halfExtent)
{
    // E.g. centre (1,2,3), half extent 0.5 gives the box (0.5,1.5,2.5) to (1.5,2.5,3.5).
    const geometry::SVector3 extent{halfExtent, halfExtent, halfExtent};
    AddBox(centre - extent, centre + extent);
}

void CShadowCamera::AddBox(const geometry::SVector3& minimum, const geometry::SVector3& maximum)
{
    m_minimum = {std::min(m_minimum.x, minimum.x), std::min(m_minimum.y, minimum.y),
                 std::min(m_minimum.z, minimum.z)};
    m_maximum = {std::max(m_maximum.x, maximum.x), std::max(m_maximum.y, maximum.y),
                 std::max(m_maximum.z, maximum.z)};
}

geometry::SMatrix4 CShadowCamera::LookAt(const geometry::SVector3& eye,
                                         const geometry::SVector3& at, const geometry::SVector3& up)
{
    const geometry::SVector3 z = geometry::Normalize(at - eye);
    const geometry::SVector3 x = geometry::Normalize(geometry::Cross(up, z));
    // z × x of two orthonormal vectors is already unit length, so y needs no normalising.
    const geometry::SVector3 y = geometry::Cross(z, x);
    geometry::SMatrix4 view;
    const geometry::SVector3 axes[3] = {x, y, z};
    for (int column = 0; column < 3; ++column) {
        view.m[0][column] = axes[column].x;
        view.m[1][column] = axes[column].y;
        view.m[2][column] = axes[column].z;
        // The axes go in columns and the translation in row 3, so a point is multiplied as a row
        // vector; e.g. eye (0,0,-5) looking at the origin gives a z translation of 5.
        view.m[3][column] = -geometry::Dot(axes[column], eye);
    }
    return view;
}

bool CShadowCamera::Fit(const geometry::SVector3& lightDirection,
                        const geometry::SVector3& viewerForward)
{
    if (IsEmpty()) return false;
    const float diagonal = GetDiagonal();
    const float radius = diagonal / 2.0f;
    // The negated comparison also rejects a NaN diagonal.
    if (!(diagonal > 0.0f) || !std::isfinite(diagonal)) return false;
    const geometry::SVector3 centre = GetCentre();
    const geometry::SVector3 light = geometry::Normalize(lightDirection);
    geometry::SVector3 side = geometry::Normalize(geometry::Cross(light, viewerForward));
    // A light along the viewer's axis leaves no side; any axis across the light will do.
    if (geometry::Length(side) == 0.0f) {
        side = geometry::Normalize(geometry::Cross(light, {1.0f, 0.0f, 0.0f}));
        if (geometry::Length(side) == 0.0f) side = {0.0f, 0.0f, 1.0f};
    }
    const geometry::SVector3 up = geometry::Normalize(geometry::Cross(side, light));
    // Every box corner lies within radius of the centre, so depth from this eye falls between 0
    // and the diagonal.
    const geometry::SVector3 eye = centre - light * radius;
    m_view = LookAt(eye, centre, up);
    m_projection = geometry::SMatrix4();
    m_projection.m[0][0] = 1.0f / radius;
    m_projection.m[1][1] = 1.0f / radius;
    // E.g. diagonal 10: x and y within ±5 map to ±1, and depth 0 to 10 is scaled by 1/10.
    m_projection.m[2][2] = 1.0f / diagonal;
    m_shadowMatrix = geometry::Multiply(m_view, m_projection);
    return true;
}
