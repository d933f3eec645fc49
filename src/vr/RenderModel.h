// The runtime's own model of a tracked device: its name (the key under which the user's choice
// for that kind of device is kept), its triangles and, when the runtime has one, its texture.
#pragma once

#include "model/PlainVertex.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace openvr {

class CRenderModel {
public:
    using SVertex = SPlainVertex;

    explicit CRenderModel(std::string name, std::vector<SVertex> vertices = {},
                          std::vector<uint32_t> indices = {})
        : m_vertices(std::move(vertices)), m_indices(std::move(indices)), m_name(std::move(name))
    {
    }
    virtual ~CRenderModel() = default;

    size_t GetVertexCount() const { return m_vertices.size(); }
    bool GetVertex(size_t index, SVertex& vertex) const
    {
        if (index >= m_vertices.size()) return false;
        vertex = m_vertices[index];
        return true;
    }
    size_t GetIndexCount() const { return m_indices.size(); }
    uint32_t GetIndex(size_t position) const
    {
        return position < m_indices.size() ? m_indices[position] : 0;
    }
    const std::string& GetModelName() const { return m_name; }
    const std::vector<SVertex>& GetVertices() const { return m_vertices; }
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }

private:
    std::vector<SVertex> m_vertices;
    std::vector<uint32_t> m_indices;  // three per triangle
    std::string m_name;
};

}  // namespace openvr
