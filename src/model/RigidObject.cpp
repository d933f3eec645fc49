/*
 * Turns a rigid body's shape (0 sphere, 1 box, 2 capsule) into pairs of line points centred on the
 * origin and uploads them as a line mesh. Draw then renders that mesh with the last transform
 * given to SetTransform, in the colour of the body's mode. Create must run before Draw.
 */
#include "model/RigidObject.h"

#include <cmath>
#include <numbers>

namespace {

using geometry::SVector3;

constexpr float kPi = std::numbers::pi_v<float>;

// An arc about `centre` in the plane of the unit axes `u` and `v`, from angle `from` to `to`
// (radians, from u towards v), as `segments` lines.
void AddArc(std::vector<SVector3>& points, const SVector3& centre, const SVector3& u,
            const SVector3& v, float radius, float from, float to, int segments)
{
    auto at = [&](int step) {
        // Step 0 is at `from` and step `segments` at `to`; for a full circle of 16 segments, each
        // step is 22.5 degrees.
        const float angle = from + (to - from) * static_cast<float>(step) / segments;
        return centre + u * (radius * std::cos(angle)) + v * (radius * std::sin(angle));
    };
    // Each segment pushes both of its endpoints, so the list is line pairs and inner points appear
    // twice; zero segments add nothing.
    for (int step = 0; step < segments; ++step) {
        points.push_back(at(step));
        points.push_back(at(step + 1));
    }
}

void AddLine(std::vector<SVector3>& points, const SVector3& a, const SVector3& b)
{
    points.push_back(a);
    points.push_back(b);
}

}  // namespace

std::vector<SVector3> CRigidObject::MakeOutline(const SPolyRigidShape& shape)
{
    const SVector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, centre{};
    const int circle = kCircleSegments;
    std::vector<SVector3> points;
    switch (shape.shape) {
        case 0: {
            const float r = shape.size.x;
            // The radius is size.x; three circles lie in the xy, yz and zx planes, giving 96
            // points with 16 segments.
            AddArc(points, centre, x, y, r, 0.0f, 2 * kPi, circle);
            AddArc(points, centre, y, z, r, 0.0f, 2 * kPi, circle);
            AddArc(points, centre, z, x, r, 0.0f, 2 * kPi, circle);
            break;
        }
        case 1: {
            // size holds half extents. The bits of edge pick the signs of the other two axes: 0
            // gives (-,-), 1 (+,-), 2 (-,+) and 3 (+,+). Each pass adds one edge along each axis,
            // so four passes make twelve edges.
            const SVector3 h = shape.size;
            for (int edge = 0; edge < 4; ++edge) {
                const float a = (edge & 1) ? 1.0f : -1.0f;
                const float b = (edge & 2) ? 1.0f : -1.0f;
                AddLine(points, {-h.x, a * h.y, b * h.z}, {h.x, a * h.y, b * h.z});
                AddLine(points, {a * h.x, -h.y, b * h.z}, {a * h.x, h.y, b * h.z});
                AddLine(points, {a * h.x, b * h.y, -h.z}, {a * h.x, b * h.y, h.z});
            }
            break;
        }
        case 2: {
            const float r = shape.size.x;
            // The radius is size.x and size.y is the straight length, so the end circles sit at
            // plus and minus half of it on y.
            const float half = shape.size.y * 0.5f;
            const SVector3 top{0, half, 0}, bottom{0, -half, 0};
            AddArc(points, top, x, z, r, 0.0f, 2 * kPi, circle);
            AddArc(points, bottom, x, z, r, 0.0f, 2 * kPi, circle);
            const SVector3 sides[4] = {x * r, x * -r, z * r, z * -r};
            for (const SVector3& side : sides) AddLine(points, top + side, bottom + side);
            // From 0 to pi about the top centre, the arc goes from +x over +y to -x, a dome above
            // the top. The bottom arcs run from pi to 2 pi through -y, below the bottom. With 16
            // segments the capsule has 136 points.
            AddArc(points, top, x, y, r, 0.0f, kPi, circle / 2);
            AddArc(points, top, z, y, r, 0.0f, kPi, circle / 2);
            AddArc(points, bottom, x, y, r, kPi, 2 * kPi, circle / 2);
            AddArc(points, bottom, z, y, r, kPi, 2 * kPi, circle / 2);
            break;
        }
        default:
            break;
    }
    return points;
}

bool CRigidObject::Create(const SPolyRigidShape& shape, graph::CGraph& graph)
{
    m_mesh.Release();
    // Shapes above 2 and modes above 2 are refused, after the old mesh has already been released.
    if (shape.shape > 2 || shape.mode > 2) return false;
    m_mode = shape.mode;
    return m_mesh.CreateLines(MakeOutline(shape), false, graph);
}

bool CRigidObject::Draw(const SPolyDrawPass& pass, graph::CGraph& graph) const
{
    // The colour row is chosen by the mode kept at Create.
    return m_mesh.Draw(pass, m_transform, kModeColours[m_mode], graph);
}
