/*
 * Builds the fallback controller mesh out of two capped cylinders held in one vertex list and one
 * index list, and derives the model's name from the interaction profile path. CShapeBuilder
 * appends vertices and triangles, turning each triangle to face an outward hint. Take moves both
 * lists into the render model, so a builder serves one model.
 */
#include "vr/ControllerShape.h"

#include "foundation/MathTypes.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace vr {

namespace {

constexpr int kSegments = 16;

using SVertex = openvr::CRenderModel::SVertex;

class CShapeBuilder {
public:
    // A closed cylinder about the z axis from z0 to z1.
    void AddCylinder(float radius, float z0, float z1)
    {
        // No vertex is shared between segments or faces. Each segment adds 4 side vertices and 3
        // per cap, 10 in all, and 4 triangles, so one cylinder has 160 vertices and 192 indices.
        for (int i = 0; i < kSegments; ++i) {
            const float a0 = Angle(i), a1 = Angle(i + 1);
            const geometry::SVector3 n0{std::cos(a0), std::sin(a0), 0.0f};
            const geometry::SVector3 n1{std::cos(a1), std::sin(a1), 0.0f};
            const uint32_t p00 = Add(n0 * radius + Z(z0), n0), p01 = Add(n0 * radius + Z(z1), n0);
            const uint32_t p10 = Add(n1 * radius + Z(z0), n1), p11 = Add(n1 * radius + Z(z1), n1);
            // The side quad's outward hint n0 + n1 is the radial direction at the middle of the
            // segment.
            AddFront(p00, p10, p11, n0 + n1);
            AddFront(p00, p11, p01, n0 + n1);
            for (const float z : {z0, z1}) {
                // The lower cap faces −z and the upper +z, and the same normal serves as the
                // triangle's outward hint.
                const geometry::SVector3 normal{0.0f, 0.0f, z == z0 ? -1.0f : 1.0f};
                const uint32_t centre = Add(Z(z), normal);
                AddFront(centre, Add(n0 * radius + Z(z), normal), Add(n1 * radius + Z(z), normal),
                         normal);
            }
        }
    }
    openvr::CRenderModel Take(std::string name)
    {
        return openvr::CRenderModel(std::move(name), std::move(m_vertices), std::move(m_indices));
    }

private:
    // Angle(kSegments) is 2π, so the last segment closes on the first; i = 4 gives π/2.
    static float Angle(int i) { return 2.0f * std::numbers::pi_v<float> * i / kSegments; }
    static geometry::SVector3 Z(float z) { return {0.0f, 0.0f, z}; }
    uint32_t Add(const geometry::SVector3& position, const geometry::SVector3& normal)
    {
        SVertex vertex;
        vertex.position[0] = position.x;
        vertex.position[1] = position.y;
        vertex.position[2] = position.z;
        vertex.normal[0] = normal.x;
        vertex.normal[1] = normal.y;
        vertex.normal[2] = normal.z;
        m_vertices.push_back(vertex);
        // The returned index is the vertex's place in m_vertices, which AddFront reads positions
        // back from.
        return static_cast<uint32_t>(m_vertices.size() - 1);
    }
    // A triangle facing `outward`: the renderer takes corners whose (b − a) × (c − a) points to
    // the viewer as the front.
    void AddFront(uint32_t a, uint32_t b, uint32_t c, const geometry::SVector3& outward)
    {
        const auto at = [&](uint32_t i) {
            const float* p = m_vertices[i].position;
            return geometry::SVector3{p[0], p[1], p[2]};
        };
        const geometry::SVector3 facing = geometry::Cross(at(b) - at(a), at(c) - at(a));
        // Swapping b and c reverses the winding, so the front faces along outward whatever order
        // the caller gave; a facing exactly perpendicular to the hint keeps its order.
        if (geometry::Dot(facing, outward) < 0.0f) std::swap(b, c);
        m_indices.insert(m_indices.end(), {a, b, c});
    }

    std::vector<SVertex> m_vertices;
    std::vector<uint32_t> m_indices;
};

}  // namespace

std::string ControllerModelName(std::string_view interactionProfile, int hand)
{
    constexpr std::string_view kPrefix = "/interaction_profiles/";
    // A profile without the prefix, the empty one included, gives the empty name.
    if (interactionProfile.substr(0, kPrefix.size()) != kPrefix) return {};
    std::string name(interactionProfile.substr(kPrefix.size()));
    if (name.empty()) return {};
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    // Any hand other than 0 is named as the right.
    return name + (hand == 0 ? "_left" : "_right");
}

openvr::CRenderModel MakeControllerShape(std::string name)
{
    CShapeBuilder builder;
    builder.AddCylinder(0.018f, -0.08f, 0.03f);  // the handle
    // The ring starts where the handle ends, at z = 0.03, and is 2 cm deep.
    builder.AddCylinder(0.045f, 0.03f, 0.05f);   // the ring
    return builder.Take(std::move(name));
}

}  // namespace vr
