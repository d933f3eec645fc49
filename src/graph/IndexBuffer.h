// 32-bit triangle-list indices on the device, with their CPU copy.
#pragma once

#include <cstdint>
#include <vector>

namespace graph {

class CGraph;

class CIndexBuffer {
public:
    explicit CIndexBuffer(CGraph* graph);
    virtual ~CIndexBuffer();
    CIndexBuffer(const CIndexBuffer&) = delete;
    CIndexBuffer& operator=(const CIndexBuffer&) = delete;

    bool Create(const void* bytes, uint32_t size);
    bool Bind();
    // Fails, drawing nothing, for a range beyond the buffer.
    bool DrawIndexed(uint32_t count, uint32_t start);

    void OnLost();
    bool OnRecreate();
    bool IsCreated() const { return m_buffer != 0; }

private:
    void ReleaseBuffer();

    CGraph* m_graph;
    uint32_t m_buffer = 0;
    std::vector<uint8_t> m_copy;
};

}  // namespace graph
