// Vertex data on the device, with the CPU copy it is rebuilt from.
#pragma once

#include <cstdint>
#include <vector>

namespace graph {

class CGraph;

class CVertexBuffer {
public:
    explicit CVertexBuffer(CGraph* graph);
    virtual ~CVertexBuffer();
    CVertexBuffer(const CVertexBuffer&) = delete;
    CVertexBuffer& operator=(const CVertexBuffer&) = delete;

    bool Create(int stride, bool dynamic, const void* bytes, uint32_t size);
    // Rewrites the start of a dynamic buffer (and its copy).
    bool Update(const void* bytes, uint32_t size);
    bool Bind();
    // Triangle strip of copy size ÷ stride vertices.
    bool Draw();
    // Line list of the same vertices: vertices 0 and 1 make the first line, 2 and 3 the next;
    // an odd last vertex is left out.
    bool DrawLines();

    void OnLost();
    bool OnRecreate();
    bool IsCreated() const { return m_buffer != 0; }
    uint32_t GetVertexCount() const;

private:
    void ReleaseBuffer();

    CGraph* m_graph;
    uint32_t m_buffer = 0;
    int32_t m_stride = 0;
    bool m_dynamic = false;
    std::vector<uint8_t> m_copy;
};

}  // namespace graph
