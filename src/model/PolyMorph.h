// One morph of a model: what it changes (member morphs, vertex positions, bone poses or
// material colours) and, for vertex morphs applied on the graphics device, its offsets as
// shader-readable buffers.
#pragma once

#include "foundation/MathTypes.h"
#include "model/PolySkeleton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace graph {
class CGraph;
class CStructuredBuffer;
}  // namespace graph

enum EPolyMorphKind : int32_t {
    kMorphGroup = 0,
    kMorphVertex = 1,
    kMorphBone = 2,
    kMorphMaterial = 3,
    kMorphIgnored = 255,  // UV and additional-UV morphs: kept by name, no effect
};

struct SMorphGroupOffset {
    int32_t morph = -1;  // PMX order; checked when applied
    float factor = 0.0f;
};

struct SMorphVertexOffset {
    int32_t vertex = 0;
    geometry::SVector3 position;  // times the load scale
};

enum EMaterialMorphOperation : int32_t { kMaterialMultiply = 0, kMaterialAdd = 1 };

struct SMorphMaterialOffset {
    int32_t material = -1;  // -1: every material
    int32_t operation = kMaterialMultiply;
    float diffuse[4] = {};
    float textureTint[4] = {};
    float edgeColor[4] = {};
};

class CPolyMorph {
public:
    CPolyMorph();
    virtual ~CPolyMorph();
    CPolyMorph(const CPolyMorph&) = delete;
    CPolyMorph& operator=(const CPolyMorph&) = delete;

    // Makes the three vertex-offset buffers on first call: the vertex-to-offset map (one int per
    // model vertex, the offset's position or -1), the offsets (3 floats each) and the offsets'
    // vertex indices. False for a morph without vertex offsets or when the device refuses.
    bool CreateDeviceBuffers(graph::CGraph* graph, uint32_t vertexCount);
    void ReleaseDeviceBuffers();
    bool HasDeviceBuffers() const { return m_vertexIndexBuffer != nullptr; }
    graph::CStructuredBuffer* GetVertexMapBuffer() const { return m_vertexMapBuffer.get(); }
    graph::CStructuredBuffer* GetOffsetBuffer() const { return m_offsetBuffer.get(); }
    graph::CStructuredBuffer* GetVertexIndexBuffer() const { return m_vertexIndexBuffer.get(); }

    // The highest vertex index of the offsets, -1 without vertex offsets.
    int32_t GetMaxVertex() const { return m_maxVertex; }
    void UpdateMaxVertex();

    std::string name;  // code page 932
    int32_t kind = kMorphIgnored;
    std::vector<SMorphGroupOffset> groupOffsets;
    // At most one offset per vertex: repeated vertices of a file are merged by summing.
    std::vector<SMorphVertexOffset> vertexOffsets;
    std::vector<SBoneMorphOffset> boneOffsets;  // translations in PMX units
    std::vector<SMorphMaterialOffset> materialOffsets;

private:
    int32_t m_maxVertex = -1;
    std::unique_ptr<graph::CStructuredBuffer> m_vertexMapBuffer;
    std::unique_ptr<graph::CStructuredBuffer> m_offsetBuffer;
    std::unique_ptr<graph::CStructuredBuffer> m_vertexIndexBuffer;
};
