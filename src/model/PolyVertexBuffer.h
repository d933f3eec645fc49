// A model's vertex data on the device: the element codes of its layout, the stride, the base
// vertices (kept on the CPU for the morph paths) and the static base buffer.
#pragma once

#include "graph/VertexBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace graph {
class CGraph;
}

class CPolyVertexBuffer {
public:
    // Element codes: 1 position, 2 normal, 3 tangent, 4 colour, 6 and 7 texture coordinates,
    // 9 bone indices, 10 bone weights, 11 vertex number.
    static constexpr int32_t kPosition = 1;
    static constexpr int32_t kNormal = 2;
    static constexpr int32_t kTangent = 3;
    static constexpr int32_t kColour = 4;
    static constexpr int32_t kTexCoord0 = 6;
    static constexpr int32_t kTexCoord1 = 7;
    static constexpr int32_t kBoneIndices = 9;
    static constexpr int32_t kBoneWeights = 10;
    static constexpr int32_t kVertexNumber = 11;

    CPolyVertexBuffer() = default;
    virtual ~CPolyVertexBuffer() = default;
    CPolyVertexBuffer(const CPolyVertexBuffer&) = delete;
    CPolyVertexBuffer& operator=(const CPolyVertexBuffer&) = delete;

    // The layout of a model: 9 values per vertex, 3 more with tangents, 2 more with the second
    // texture coordinate, 9 more with bones.
    static std::vector<int32_t> MakeLayout(bool hasTangent, bool hasTexCoord1, bool hasBones);
    static uint32_t GetStrideValues(const std::vector<int32_t>& codes);

    // Takes the vertex values (32-bit each, `codes` order) and creates the static buffer.
    bool Create(std::vector<int32_t> codes, std::vector<uint32_t> values, graph::CGraph& graph);
    void Clear();

    const std::vector<int32_t>& GetCodes() const { return m_codes; }
    uint32_t GetStrideBytes() const { return m_strideValues * 4; }
    uint32_t GetStrideValues() const { return m_strideValues; }
    uint32_t GetVertexCount() const;
    const std::vector<uint32_t>& GetValues() const { return m_values; }
    graph::CVertexBuffer* GetBase() const { return m_base.get(); }
    bool IsCreated() const { return m_base != nullptr; }

private:
    std::vector<int32_t> m_codes;
    uint32_t m_strideValues = 0;
    std::vector<uint32_t> m_values;
    std::unique_ptr<graph::CVertexBuffer> m_base;
};
