// A block of shader constants (a uniform buffer), written whole.
#pragma once

#include <cstdint>

namespace graph {

class CGraph;

class CConstantBuffer {
public:
    explicit CConstantBuffer(CGraph* graph);
    virtual ~CConstantBuffer();
    CConstantBuffer(const CConstantBuffer&) = delete;
    CConstantBuffer& operator=(const CConstantBuffer&) = delete;

    bool Create(uint32_t size);
    // Replaces the whole contents; `bytes` holds the buffer's size.
    bool Update(const void* bytes);
    // Compute constant slot 1 or 2 (slot 0 belongs to the running compute shader's own block).
    bool BindCompute(int slot);
    static void UnbindCompute(int slot);

    void OnLost();
    bool OnRecreate();
    uint32_t GetBuffer() const { return m_buffer; }
    uint32_t GetSize() const { return m_size; }

private:
    void ReleaseBuffer();

    CGraph* m_graph;
    uint32_t m_buffer = 0;
    uint32_t m_size = 0;  // 0 = not created
};

}  // namespace graph
