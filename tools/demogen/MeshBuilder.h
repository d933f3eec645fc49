// Builds skinned triangle meshes for a PMX model from parametric surfaces: each surface is a
// grid of points given by a function, wrapped around or open, with smooth normals facing out
// and texture coordinates inside one cell of the model's texture atlas.
#pragma once

#include "foundation/MathTypes.h"
#include "mmd/PMXData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Up to two bones and the first one's weight.
struct SSkin {
    int32_t bone0 = 0;
    int32_t bone1 = -1;
    float weight0 = 1.0f;
};

// A rectangle of the texture atlas in texture coordinates (v down).
struct SAtlasCell {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
};

// One point of a surface: where it is, its place in the atlas cell (0 ... 1 each) and its skin.
struct SSurfacePoint {
    geometry::SVector3 position;
    float u = 0.0f;
    float v = 0.0f;
    SSkin skin;
};

struct SSurface {
    int material = 0;
    SAtlasCell cell;
    int columns = 8;         // steps of s
    int rows = 8;            // steps of t
    bool isWrapped = false;  // s = 0 and s = 1 are the same seam
    // Outward side: when set, faces turn towards it; otherwise away from the surface's centre.
    std::optional<geometry::SVector3> facing;
    std::function<SSurfacePoint(float s, float t)> point;
};

// Where a surface's vertices went: `count` vertices from `first`, row by row of columns + 1.
struct SSurfaceRange {
    int32_t first = 0;
    int32_t count = 0;
};

class CMeshBuilder {
public:
    explicit CMeshBuilder(int materialCount);
    virtual ~CMeshBuilder() = default;

    SSurfaceRange Add(const SSurface& surface);

    const std::vector<mmd::SPMXVertex>& GetVertices() const { return m_vertices; }
    // Triangle indices grouped by material, materials in order, and each material's count.
    std::vector<int32_t> GetFaceIndices() const;
    std::vector<int32_t> GetIndexCounts() const;

private:
    void AddTriangles(const SSurface& surface, int32_t first);
    void FormNormals(const SSurface& surface, int32_t first);

    std::vector<mmd::SPMXVertex> m_vertices;
    std::vector<std::vector<int32_t>> m_indices;  // by material
};
