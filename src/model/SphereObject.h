// A small solid sphere used only for debug drawing (markers), centred on its frame's origin.
#pragma once

#include "foundation/MathTypes.h"
#include "model/DebugMesh.h"

#include <cstdint>

class CSphereObject {
public:
    static constexpr int32_t kMarkerSegments = 8;

    CSphereObject() = default;
    virtual ~CSphereObject() = default;
    CSphereObject(const CSphereObject&) = delete;
    CSphereObject& operator=(const CSphereObject&) = delete;

    // `slices` segments around the vertical axis and `stacks` from pole to pole. False for a
    // radius that is not positive and finite, fewer than 3 slices or 2 stacks, or a failed
    // device buffer.
    bool Create(float radius, int32_t slices, int32_t stacks, graph::CGraph& graph);
    void Release();
    bool IsCreated() const { return m_mesh.IsCreated(); }
    float GetRadius() const { return m_radius; }
    // Triangles drawn: two per segment, one per segment of the stacks at the poles, so
    // slices × (2 × stacks − 2).
    uint32_t GetTriangleCount() const { return m_triangleCount; }

    bool Draw(const SPolyDrawPass& pass, const geometry::SMatrix4& world, const float colour[4],
              graph::CGraph& graph) const;

private:
    CDebugMesh m_mesh;
    float m_radius = 0.0f;
    uint32_t m_triangleCount = 0;
};
