/*
 * Turns point lists into the 32-byte vertex layout of the unlit shader and owns the device buffers
 * of one debug mesh. Each Create releases the old buffers, checks its input, and fills either a
 * vertex buffer alone (lines) or a vertex buffer plus an index buffer (triangles). Whether
 * m_indices exists is what later tells UpdateLines and Draw which kind of mesh they hold. m_count
 * is the number of points for lines and of indices for triangles.
 */
#include "model/DebugMesh.h"

#include "model/PolyObject.h"

#include "graph/3DShader.h"
#include "graph/3DShaderManager.h"
#include "graph/DrawParam.h"
#include "graph/Graph.h"
#include "graph/IndexBuffer.h"
#include "graph/RenderParam.h"
#include "graph/ShaderParam.h"
#include "graph/VertexBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

struct SDebugVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
};
// The vertex is copied byte for byte into a float array, so it must be exactly eight packed floats
// with no padding.
static_assert(sizeof(SDebugVertex) == 32);

// Lines have no surface; any normal of unit length keeps the layout's values finite.
constexpr geometry::SVector3 kLineNormal{0.0f, 1.0f, 0.0f};

constexpr size_t kVertexFloats = sizeof(SDebugVertex) / sizeof(float);

// Into `vertices` (SDebugVertex after SDebugVertex), whose storage is kept from call to call.
void MakeVertices(const std::vector<geometry::SVector3>& positions,
                  const std::vector<geometry::SVector3>* normals, std::vector<float>& vertices)
{
    // Resizing keeps the storage that earlier updates allocated; for example, 6 points give 48
    // floats.
    vertices.resize(positions.size() * kVertexFloats);
    for (size_t i = 0; i < positions.size(); ++i) {
        const geometry::SVector3& p = positions[i];
        const geometry::SVector3& n = normals != nullptr ? (*normals)[i] : kLineNormal;
        const SDebugVertex vertex = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {0.0f, 0.0f}};
        std::memcpy(&vertices[i * kVertexFloats], &vertex, sizeof(vertex));
    }
}

}  // namespace

const std::vector<int32_t> CDebugMesh::kLayout = {1, 2, 6};

CDebugMesh::CDebugMesh() = default;

CDebugMesh::~CDebugMesh()
{
    Release();
}

void CDebugMesh::Release()
{
    m_indices.reset();
    m_vertices.reset();
    m_count = 0;
}

bool CDebugMesh::CreateLines(const std::vector<geometry::SVector3>& points, bool dynamic,
                             graph::CGraph& graph)
{
    Release();
    // Every line needs a pair of points, so an odd count such as 5 is refused, as is an empty
    // list.
    if (points.empty() || points.size() % 2 != 0) return false;
    MakeVertices(points, nullptr, m_vertexData);
    m_vertices = std::make_unique<graph::CVertexBuffer>(&graph);
    if (!m_vertices->Create(sizeof(SDebugVertex), dynamic, m_vertexData.data(),
                            static_cast<uint32_t>(m_vertexData.size() * sizeof(float)))) {
        Release();
        return false;
    }
    // m_count is set only after the buffer exists, so a failed Create leaves it at zero from
    // Release.
    m_count = static_cast<uint32_t>(points.size());
    return true;
}

bool CDebugMesh::CreateTriangles(const std::vector<geometry::SVector3>& positions,
                                 const std::vector<geometry::SVector3>& normals,
                                 const std::vector<uint32_t>& indices, graph::CGraph& graph)
{
    Release();
    if (positions.empty() || normals.size() != positions.size() || indices.empty() ||
        indices.size() % 3 != 0) {
        return false;
    }
    // A single index past the last position refuses the whole mesh, since drawing it would read
    // beyond the vertices.
    const bool isInRange = std::all_of(indices.begin(), indices.end(),
                                       [&](uint32_t index) { return index < positions.size(); });
    if (!isInRange) return false;
    std::vector<float> vertices;
    MakeVertices(positions, &normals, vertices);
    m_vertices = std::make_unique<graph::CVertexBuffer>(&graph);
    m_indices = std::make_unique<graph::CIndexBuffer>(&graph);
    if (!m_vertices->Create(sizeof(SDebugVertex), false, vertices.data(),
                            static_cast<uint32_t>(vertices.size() * sizeof(float))) ||
        !m_indices->Create(indices.data(), static_cast<uint32_t>(indices.size() * 4))) {
        Release();
        return false;
    }
    m_count = static_cast<uint32_t>(indices.size());
    return true;
}

bool CDebugMesh::UpdateLines(const std::vector<geometry::SVector3>& points)
{
    // Refuses when nothing was created, when the mesh holds triangles, or when the point count
    // differs from the one given to CreateLines.
    if (m_vertices == nullptr || m_indices != nullptr || points.size() != m_count) return false;
    MakeVertices(points, nullptr, m_vertexData);
    return m_vertices->Update(m_vertexData.data(),
                              static_cast<uint32_t>(m_vertexData.size() * sizeof(float)));
}

bool CDebugMesh::Draw(const SPolyDrawPass& pass, const geometry::SMatrix4& world,
                      const float colour[4], graph::CGraph& graph) const
{
    // A mesh that was never created is not an error: there is nothing to draw, so it returns true.
    if (m_vertices == nullptr) return true;
    if (pass.shaderManager == nullptr || pass.renderParam == nullptr) return false;
    CShaderParam param;  // not lit: the texture tint is the colour
    param.clipPlane = pass.renderParam->clipPlaneOn;
    graph::C3DShaderManager& shaders = *pass.shaderManager;
    if (!shaders.Select(param, kLayout, graph)) return false;
    graph::C3DShader& shader = *shaders.GetCurrent();
    CDrawParam draw;
    std::copy(colour, colour + 4, draw.diffuse);
    std::copy(colour, colour + 4, draw.textureTint);
    if (!shader.SetViewConstants(*pass.renderParam, draw, &world.m[0][0], &pass.view.m[0][0],
                                 &pass.projection.m[0][0], &pass.shadow.m[0][0],
                                 pass.farDistance) ||
        !shader.SetMaterialConstants(*pass.renderParam, draw) || !m_vertices->Bind()) {
        return false;
    }
    // Lines draw straight from the vertex buffer and leave the rasterizer state as the caller set
    // it.
    if (m_indices == nullptr) return m_vertices->DrawLines();
    // Back faces culled: a translucent closed mesh drawn without the depth test blends once.
    graph.SetRasterizerState(graph::kRasterizerDefault);
    return m_indices->Bind() && m_indices->DrawIndexed(m_count, 0);
}
