// A plain-colour mesh of the debug views: lines or triangles in a frame of their own, drawn in
// one colour through the 3D shader without its lit feature, so no light, shadow or tone curve
// changes the colour.
#pragma once

#include "foundation/MathTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SPolyDrawPass;

namespace graph {
class CGraph;
class CIndexBuffer;
class CVertexBuffer;
}  // namespace graph

class CDebugMesh {
public:
    // The layout of the unlit static 3D shader: position, normal, texture coordinate 0.
    static const std::vector<int32_t> kLayout;

    CDebugMesh();
    virtual ~CDebugMesh();
    CDebugMesh(const CDebugMesh&) = delete;
    CDebugMesh& operator=(const CDebugMesh&) = delete;

    // Each pair of points is one line. A dynamic mesh takes new points with UpdateLines. False
    // (nothing created) for an odd or zero count or a failed device buffer.
    bool CreateLines(const std::vector<geometry::SVector3>& points, bool dynamic,
                     graph::CGraph& graph);
    // Indexed triangles, clockwise seen from outside (front faces; back faces are culled). The
    // normals fill the layout; the unlit shader does not read them.
    bool CreateTriangles(const std::vector<geometry::SVector3>& positions,
                         const std::vector<geometry::SVector3>& normals,
                         const std::vector<uint32_t>& indices, graph::CGraph& graph);
    // Same count of points as created; false otherwise or for a static mesh.
    bool UpdateLines(const std::vector<geometry::SVector3>& points);
    void Release();
    bool IsCreated() const { return m_vertices != nullptr; }

    // Draws with the row-vector world matrix in the RGBA colour. Blending and depth are the
    // caller's.
    bool Draw(const SPolyDrawPass& pass, const geometry::SMatrix4& world, const float colour[4],
              graph::CGraph& graph) const;

private:
    std::unique_ptr<graph::CVertexBuffer> m_vertices;
    std::unique_ptr<graph::CIndexBuffer> m_indices;  // triangles only
    uint32_t m_count = 0;                            // points of lines, indices of triangles
    std::vector<float> m_vertexData;                 // the lines' vertices, kept for their updates
};
