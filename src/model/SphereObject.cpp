/*
 * Builds a UV sphere as a grid of positions and unit normals over latitude and longitude, and
 * indexes the grid into triangles for a debug mesh. Draw places the mesh with a world matrix given
 * on each call.
 */
#include "model/SphereObject.h"

#include <cmath>
#include <numbers>
#include <vector>

bool CSphereObject::Create(float radius, int32_t slices, int32_t stacks, graph::CGraph& graph)
{
    Release();
    // Both counts are capped at 256, which keeps the grid and its 32-bit indices small.
    if (!(radius > 0.0f) || !std::isfinite(radius) || slices < 3 || stacks < 2 || slices > 256 ||
        stacks > 256) {
        return false;
    }
    constexpr float kPi = std::numbers::pi_v<float>;
    std::vector<geometry::SVector3> positions, normals;
    // There are stacks plus one rows of slices plus one points. The last column repeats the first
    // at azimuth 2 pi, so 8 slices and 4 stacks give 9 × 5 = 45 vertices. Polar angle 0 is the +y
    // pole.
    for (int32_t stack = 0; stack <= stacks; ++stack) {
        const float polar = kPi * static_cast<float>(stack) / static_cast<float>(stacks);
        for (int32_t slice = 0; slice <= slices; ++slice) {
            const float azimuth = 2 * kPi * static_cast<float>(slice) / static_cast<float>(slices);
            const geometry::SVector3 direction{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                               std::sin(polar) * std::sin(azimuth)};
            positions.push_back(direction * radius);
            normals.push_back(direction);
        }
    }
    // The quads of the first and last stack have a corner twice at the pole: one triangle each.
    std::vector<uint32_t> indices;
    const uint32_t row = static_cast<uint32_t>(slices) + 1;
    for (uint32_t stack = 0; stack < static_cast<uint32_t>(stacks); ++stack) {
        for (uint32_t slice = 0; slice < static_cast<uint32_t>(slices); ++slice) {
            // a is the current point, b the next one along the row, c the same slice one row
            // further down, and d diagonal from a.
            const uint32_t a = stack * row + slice, b = a + 1, c = a + row, d = c + 1;
            // Skips (a, b, c) in the top stack and (b, d, c) in the bottom one; with 8 slices and
            // 4 stacks that leaves 8 × (2 × 4 − 2) = 48 triangles.
            if (stack != 0) indices.insert(indices.end(), {a, b, c});
            if (stack + 1 != static_cast<uint32_t>(stacks))
                indices.insert(indices.end(), {b, d, c});
        }
    }
    if (!m_mesh.CreateTriangles(positions, normals, indices, graph)) return false;
    // Radius and count are stored only after the mesh exists, so a failed Create leaves the zeros
    // that Release set.
    m_radius = radius;
    m_triangleCount = static_cast<uint32_t>(indices.size() / 3);
    return true;
}

void CSphereObject::Release()
{
    m_mesh.Release();
    m_radius = 0.0f;
    m_triangleCount = 0;
}

bool CSphereObject::Draw(const SPolyDrawPass& pass, const geometry::SMatrix4& world,
                         const float colour[4], graph::CGraph& graph) const
{
    return m_mesh.Draw(pass, world, colour, graph);
}
