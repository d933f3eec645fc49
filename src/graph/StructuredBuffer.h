// A buffer for compute work and device-side vertex data, in one of four kinds:
// 0 immutable vertex buffer; 1 dynamic vertex buffer the CPU rewrites; 2 immutable structured
// buffer read by shaders; 3 raw buffer that is at once vertex buffer, shader resource and
// unordered-access target (size ÷ 4 words). In GL the views are the buffer itself, bound as a
// storage buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace graph {

class CGraph;

class CStructuredBuffer {
public:
    explicit CStructuredBuffer(CGraph* graph);
    virtual ~CStructuredBuffer();
    CStructuredBuffer(const CStructuredBuffer&) = delete;
    CStructuredBuffer& operator=(const CStructuredBuffer&) = delete;

    // `bytes` may be null (contents zero); element size × count bytes otherwise.
    bool Create(const void* bytes, uint32_t elementSize, uint32_t elementCount, int32_t kind);
    // Rewrites a dynamic (kind 1) buffer from its start.
    bool Update(const void* bytes, uint32_t size);
    bool BindAsVertexBuffer();
    // Shader-resource view on compute slot 0..3 or vertex slot 0..7 (kinds 2 and 3).
    bool BindComputeResource(int slot);
    bool BindVertexResource(int slot);
    // Unordered-access view on compute slot 0 (kind 3).
    bool BindComputeUnordered();
    // Copies the device contents back (for checks and debugging).
    bool Read(std::vector<uint8_t>& bytes) const;

    void OnLost();
    bool OnRecreate();
    bool IsCreated() const { return m_buffer != 0; }
    uint32_t GetByteSize() const { return m_elementSize * m_elementCount; }

private:
    void ReleaseBuffer();

    CGraph* m_graph;
    uint32_t m_buffer = 0;
    bool m_hasResourceView = false;
    bool m_hasUnorderedView = false;
    std::vector<uint8_t> m_copy;
    uint32_t m_elementSize = 0;
    uint32_t m_elementCount = 0;
    int32_t m_kind = -1;
};

}  // namespace graph
