/*
 * Builds a UV sphere into a vertex and an index buffer and draws it scaled around a settable
 * centre with the sky shader variant. Create must succeed before Draw, which otherwise returns
 * false. Release, also run by Create and the destructor, frees both buffers and zeroes the index
 * count that IsCreated tests.
 */
#include "app/SkyDome.h"

#include "graph/3DShaderManager.h"
#include "graph/DrawParam.h"
#include "graph/Graph.h"
#include "graph/IndexBuffer.h"
#include "graph/RenderParam.h"
#include "graph/ShaderParam.h"
#include "graph/VertexBuffer.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Field order matches kSkyCodes (position, normal, texture coordinate), giving a 32-byte stride.
struct SSkyVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
};

// Position, normal, texture coordinate 0.
const std::vector<int32_t> kSkyCodes = {1, 2, 6};

constexpr float kRadiusOfFar = 0.9f;

}  // namespace

CSkyDome::CSkyDome() = default;

CSkyDome::~CSkyDome()
{
    Release();
}

void CSkyDome::Release()
{
    m_indices.reset();
    m_vertices.reset();
    m_indexCount = 0;
}

bool CSkyDome::Create(graph::CGraph& graph, int32_t slices, int32_t stacks)
{
    Release();
    // The upper limit keeps counts small; e.g. 32 × 32 gives 1089 vertices and 6144 indices.
    if (slices < 3 || stacks < 2 || slices > 1024 || stacks > 1024) return false;
    constexpr float kPi = std::numbers::pi_v<float>;
    std::vector<SSkyVertex> vertices;
    // One extra column repeats the seam so u runs from 0 to 1 without wrapping, and one extra row
    // closes the second pole.
    vertices.reserve(static_cast<size_t>(slices + 1) * static_cast<size_t>(stacks + 1));
    for (int32_t stack = 0; stack <= stacks; ++stack) {
        const float v = static_cast<float>(stack) / static_cast<float>(stacks);
        const float polar = v * kPi;
        for (int32_t slice = 0; slice <= slices; ++slice) {
            const float u = static_cast<float>(slice) / static_cast<float>(slices);
            const float azimuth = u * 2.0f * kPi;
            const float x = std::sin(polar) * std::cos(azimuth);
            // Stack 0 is the top pole (y = 1, v = 0) and the last stack the bottom (y = -1).
            const float y = std::cos(polar);
            const float z = std::sin(polar) * std::sin(azimuth);
            // Normals face the centre, where the viewer is.
            vertices.push_back({{x, y, z}, {-x, -y, -z}, {u, v}});
        }
    }
    std::vector<uint32_t> indices;
    indices.reserve(static_cast<size_t>(slices) * static_cast<size_t>(stacks) * 6);
    const uint32_t row = static_cast<uint32_t>(slices) + 1;
    for (uint32_t stack = 0; stack < static_cast<uint32_t>(stacks); ++stack) {
        for (uint32_t slice = 0; slice < static_cast<uint32_t>(slices); ++slice) {
            // a and b lie on one ring, c and d on the next; each quad becomes triangles a-b-c and
            // b-d-c.
            const uint32_t a = stack * row + slice;
            const uint32_t b = a + 1;
            const uint32_t c = a + row;
            const uint32_t d = c + 1;
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    }
    m_vertices = std::make_unique<graph::CVertexBuffer>(&graph);
    m_indices = std::make_unique<graph::CIndexBuffer>(&graph);
    if (!m_vertices->Create(sizeof(SSkyVertex), false, vertices.data(),
                            static_cast<uint32_t>(vertices.size() * sizeof(SSkyVertex))) ||
        !m_indices->Create(indices.data(), static_cast<uint32_t>(indices.size() * 4))) {
        // On either failure both buffers are released, so a half-built dome is never kept.
        Release();
        return false;
    }
    // Set only after both buffers exist, so IsCreated is true only for a complete dome.
    m_indexCount = static_cast<uint32_t>(indices.size());
    return true;
}

bool CSkyDome::Draw(graph::C3DShaderManager& shaders, graph::CGraph& graph,
                    const CRenderParam& render, const geometry::SMatrix4& view,
                    const geometry::SMatrix4& projection, float farDistance)
{
    if (!IsCreated()) return false;
    CShaderParam param;
    param.physicallyBased = render.physicallyBased;
    param.sky = 1;
    if (!shaders.Select(param, kSkyCodes, graph)) return false;
    graph::C3DShader* shader = shaders.GetCurrent();
    if (shader == nullptr) return false;

    const float radius = kRadiusOfFar * farDistance;
    geometry::SMatrix4 world;
    // The unit sphere is scaled uniformly to the radius and moved to m_centre.
    world.m[0][0] = world.m[1][1] = world.m[2][2] = radius;
    world.SetTranslation(m_centre);
    const geometry::SMatrix4 noShadow;
    CDrawParam draw;  // colour (1, 1, 1, 1), unlit
    draw.diffuse[0] = draw.diffuse[1] = draw.diffuse[2] = draw.diffuse[3] = 1.0f;
    if (!shader->SetViewConstants(render, draw, &world.m[0][0], &view.m[0][0], &projection.m[0][0],
                                  &noShadow.m[0][0], farDistance) ||
        !shader->SetMaterialConstants(render, draw)) {
        return false;
    }
    graph.SetDepthStencilState(true, false);
    // Seen from inside, so both windings are drawn.
    graph.SetRasterizerState(graph::kRasterizerTwoSided);
    // Short-circuiting skips the draw if either bind fails.
    const bool isDrawn =
        m_vertices->Bind() && m_indices->Bind() && m_indices->DrawIndexed(m_indexCount, 0);
    // The states are restored whether or not the draw succeeded.
    graph.SetRasterizerState(graph::kRasterizerDefault);
    graph.SetDepthStencilState(true, true);
    return isDrawn;
}
