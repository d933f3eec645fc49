// The sky: the inside of a sphere around the viewer, drawn with the sky feature of the 3D
// shader, which looks the environment map up in the direction from the eye.
#pragma once

#include "foundation/MathTypes.h"

#include <cstdint>
#include <memory>

class CRenderParam;

namespace graph {
class C3DShaderManager;
class CGraph;
class CIndexBuffer;
class CVertexBuffer;
}  // namespace graph

class CSkyDome {
public:
    static constexpr int32_t kSegments = 32;

    CSkyDome();
    virtual ~CSkyDome();
    CSkyDome(const CSkyDome&) = delete;
    CSkyDome& operator=(const CSkyDome&) = delete;

    // A unit sphere of `slices` segments around the vertical axis and `stacks` from pole to
    // pole.
    bool Create(graph::CGraph& graph, int32_t slices, int32_t stacks);
    void Release();
    bool IsCreated() const { return m_indexCount != 0; }

    void SetCentre(const geometry::SVector3& centre) { m_centre = centre; }
    const geometry::SVector3& GetCentre() const { return m_centre; }

    // Draws the sphere at its centre with a radius of 0.9 × the far distance, so that it lies
    // inside the far plane, testing depth without writing it. The environment and irradiance
    // maps must be bound on slots 0 and 1.
    bool Draw(graph::C3DShaderManager& shaders, graph::CGraph& graph, const CRenderParam& render,
              const geometry::SMatrix4& view, const geometry::SMatrix4& projection,
              float farDistance);

    uint32_t GetIndexCount() const { return m_indexCount; }

private:
    std::unique_ptr<graph::CVertexBuffer> m_vertices;
    std::unique_ptr<graph::CIndexBuffer> m_indices;
    uint32_t m_indexCount = 0;
    geometry::SVector3 m_centre;
};
