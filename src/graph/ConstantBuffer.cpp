/*
 * Owns one GL uniform buffer of fixed size, registered with the graph's constant-buffer list from
 * construction to destruction so device loss and rebuild reach it. Create allocates storage,
 * Update overwrites all of it, and BindCompute attaches it to compute slots 1 and up. OnLost drops
 * the GL name but keeps m_size, and OnRecreate allocates that size again with no contents.
 */
#include "graph/ConstantBuffer.h"

#include "graph/Graph.h"
#include "graph/ShaderSlots.h"

#include <epoxy/gl.h>

namespace graph {

CConstantBuffer::CConstantBuffer(CGraph* graph) : m_graph(graph)
{
    graph->GetConstantBuffers().Add(this);
}

CConstantBuffer::~CConstantBuffer()
{
    ReleaseBuffer();
    m_graph->GetConstantBuffers().Remove(this);
}

bool CConstantBuffer::Create(uint32_t size)
{
    ReleaseBuffer();
    // Zeroed first so a failed Create leaves the object marked not created, which OnRecreate then
    // treats as nothing to rebuild.
    m_size = 0;
    if (size == 0) return false;
    glCreateBuffers(1, &m_buffer);
    if (m_buffer == 0) return false;
    glNamedBufferStorage(m_buffer, size, nullptr, GL_DYNAMIC_STORAGE_BIT);
    m_size = size;
    return true;
}

bool CConstantBuffer::Update(const void* bytes)
{
    if (m_buffer == 0 || bytes == nullptr) return false;
    glNamedBufferSubData(m_buffer, 0, m_size, bytes);
    return true;
}

bool CConstantBuffer::BindCompute(int slot)
{
    if (m_buffer == 0 || slot < 1 || slot >= slot::kComputeConstantCount) return false;
    glBindBufferBase(GL_UNIFORM_BUFFER, slot::kComputeConstant0 + slot, m_buffer);
    return true;
}

void CConstantBuffer::UnbindCompute(int slot)
{
    if (slot < 1 || slot >= slot::kComputeConstantCount) return;
    glBindBufferBase(GL_UNIFORM_BUFFER, slot::kComputeConstant0 + slot, 0);
}

void CConstantBuffer::OnLost()
{
    if (m_size != 0) ReleaseBuffer();
}

bool CConstantBuffer::OnRecreate()
{
    return m_size == 0 || Create(m_size);
}

void CConstantBuffer::ReleaseBuffer()
{
    // The graph's bind caches drop this name before deletion, so a later buffer that gets the same
    // name is still bound.
    m_graph->ForgetBuffer(m_buffer);
    if (m_buffer != 0) glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
}

}  // namespace graph
