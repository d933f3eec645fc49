/*
 * Wraps one GL buffer object that serves as vertex buffer, shader-storage buffer or both,
 * according to a kind from 0 to 3 fixed at Create. Create keeps a CPU copy of the initial bytes.
 * OnLost can then delete the GL object while keeping the kind, sizes and copy, and OnRecreate
 * rebuilds it from them. The constructor adds the object to the graph's list of structured buffers
 * and the destructor removes it after releasing the GL name. The bind calls either hand the name
 * to the graph or bind it as a storage buffer at a slot offset.
 */
#include "graph/StructuredBuffer.h"

#include "graph/Graph.h"
#include "graph/ShaderSlots.h"

#include <epoxy/gl.h>

namespace graph {

CStructuredBuffer::CStructuredBuffer(CGraph* graph) : m_graph(graph)
{
    graph->GetStructuredBuffers().Add(this);
}

CStructuredBuffer::~CStructuredBuffer()
{
    ReleaseBuffer();
    m_graph->GetStructuredBuffers().Remove(this);
}

bool CStructuredBuffer::Create(const void* bytes, uint32_t elementSize, uint32_t elementCount,
                               int32_t kind)
{
    // Resetting the kind first means any refusal below leaves the object uncreated, and OnRecreate
    // then does nothing for it.
    ReleaseBuffer();
    m_kind = -1;
    // Multiplied in 64 bits, because 65536 × 65536 elements would wrap to 0 in 32 bits. The
    // 0x7FFFFFFF limit also keeps GetByteSize's 32-bit product exact and the size within
    // GLsizeiptr.
    const uint64_t size = static_cast<uint64_t>(elementSize) * elementCount;
    if (kind < 0 || kind > 3 || size == 0 || size > 0x7FFFFFFF) return false;
    // A raw buffer is addressed in 4-byte words, so its size must be a whole number of them.
    if (kind == 3 && size % 4 != 0) return false;
    const auto* begin = static_cast<const uint8_t*>(bytes);
    if (bytes == nullptr) {
        m_copy.clear();
    } else if (begin != m_copy.data()) {
        m_copy.assign(begin, begin + size);
    }
    m_elementSize = elementSize;
    m_elementCount = elementCount;
    glCreateBuffers(1, &m_buffer);
    if (m_buffer == 0) return false;
    // Only kind 1 gets dynamic storage, which glNamedBufferSubData in Update needs; the other
    // kinds cannot be rewritten after this.
    GLbitfield flags = kind == 1 ? GL_DYNAMIC_STORAGE_BIT : 0;
    if (bytes == nullptr) {
        // Immutable storage created from null data is left uninitialised, so an explicit zero
        // block gives the zero contents promised for null bytes.
        std::vector<uint8_t> zero(size, 0);
        glNamedBufferStorage(m_buffer, static_cast<GLsizeiptr>(size), zero.data(), flags);
    } else {
        glNamedBufferStorage(m_buffer, static_cast<GLsizeiptr>(size), bytes, flags);
    }
    m_hasResourceView = kind >= 2;
    m_hasUnorderedView = kind == 3;
    m_kind = kind;
    return true;
}

bool CStructuredBuffer::Update(const void* bytes, uint32_t size)
{
    // A size smaller than the buffer rewrites only its first size bytes.
    if (m_buffer == 0 || m_kind != 1 || bytes == nullptr || size > GetByteSize()) return false;
    glNamedBufferSubData(m_buffer, 0, size, bytes);
    return true;
}

bool CStructuredBuffer::BindAsVertexBuffer()
{
    // Kinds 0, 1 and 3 bind, and the graph receives the element size as the stride.
    if (m_buffer == 0 || m_kind == 2) return false;
    m_graph->BindVertexBuffer(m_buffer, static_cast<int>(m_elementSize));
    return true;
}

bool CStructuredBuffer::BindComputeResource(int slot)
{
    if (!m_hasResourceView || slot < 0 || slot >= slot::kComputeBufferCount) return false;
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, slot::kComputeBuffer0 + slot, m_buffer);
    return true;
}

bool CStructuredBuffer::BindVertexResource(int slot)
{
    if (!m_hasResourceView || slot < 0 || slot >= 8) return false;
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, slot::kVertexBuffer0 + slot, m_buffer);
    return true;
}

bool CStructuredBuffer::BindComputeUnordered()
{
    if (!m_hasUnorderedView) return false;
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, slot::kComputeUnordered0, m_buffer);
    return true;
}

bool CStructuredBuffer::Read(std::vector<uint8_t>& bytes) const
{
    if (m_buffer == 0) return false;
    bytes.resize(GetByteSize());
    glGetNamedBufferSubData(m_buffer, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    return true;
}

void CStructuredBuffer::OnLost()
{
    // The kind, sizes and copy survive, and OnRecreate rebuilds from them.
    if (m_kind >= 0) ReleaseBuffer();
}

bool CStructuredBuffer::OnRecreate()
{
    if (m_kind < 0) return true;
    return Create(m_copy.empty() ? nullptr : m_copy.data(), m_elementSize, m_elementCount, m_kind);
}

void CStructuredBuffer::ReleaseBuffer()
{
    // The graph is told even when the name is 0, as on Create's first release.
    m_graph->ForgetBuffer(m_buffer);
    if (m_buffer != 0) glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
    m_hasResourceView = m_hasUnorderedView = false;
}

}  // namespace graph
