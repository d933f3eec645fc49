/*
 * Owns one OpenGL vertex buffer together with a CPU copy of its bytes. Create fills both, Update
 * rewrites the front of both for dynamic buffers, and the copy's length divided by the stride
 * gives the vertex count the draw calls use. The buffer registers in the graph's list; OnLost
 * deletes the GL buffer and OnRecreate rebuilds it from the copy.
 */
#include "graph/VertexBuffer.h"

#include "graph/Graph.h"

#include <epoxy/gl.h>

#include <cstring>

namespace graph {

CVertexBuffer::CVertexBuffer(CGraph* graph) : m_graph(graph)
{
    graph->GetVertexBuffers().Add(this);
}

CVertexBuffer::~CVertexBuffer()
{
    ReleaseBuffer();
    m_graph->GetVertexBuffers().Remove(this);
}

bool CVertexBuffer::Create(int stride, bool dynamic, const void* bytes, uint32_t size)
{
    // Any earlier buffer is deleted first, even when the new arguments are then rejected.
    ReleaseBuffer();
    if (stride <= 0 || size == 0 || bytes == nullptr) return false;
    const auto* begin = static_cast<const uint8_t*>(bytes);
    m_copy.assign(begin, begin + size);
    m_stride = stride;
    m_dynamic = dynamic;
    glCreateBuffers(1, &m_buffer);
    // The storage is immutable; only dynamic buffers get GL_DYNAMIC_STORAGE_BIT, which the
    // glNamedBufferSubData call in Update needs.
    glNamedBufferStorage(m_buffer, size, bytes, dynamic ? GL_DYNAMIC_STORAGE_BIT : 0);
    return m_buffer != 0;
}

bool CVertexBuffer::Update(const void* bytes, uint32_t size)
{
    // size may be smaller than the created size; the tail keeps its old bytes and the vertex count
    // is unchanged.
    if (m_buffer == 0 || !m_dynamic || size > m_copy.size()) return false;
    std::memcpy(m_copy.data(), bytes, size);
    glNamedBufferSubData(m_buffer, 0, size, bytes);
    return true;
}

bool CVertexBuffer::Bind()
{
    if (m_buffer == 0) return false;
    m_graph->BindVertexBuffer(m_buffer, m_stride);
    return true;
}

bool CVertexBuffer::Draw()
{
    if (m_buffer == 0) return false;
    m_graph->SetTopology(ETopology::TriangleStrip);
    m_graph->PrepareDraw();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(GetVertexCount()));
    return true;
}

bool CVertexBuffer::DrawLines()
{
    if (m_buffer == 0) return false;
    m_graph->SetTopology(ETopology::LineList);
    m_graph->PrepareDraw();
    // Example: 7 vertices draw 6, which makes 3 lines.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(GetVertexCount() / 2 * 2));
    return true;
}

uint32_t CVertexBuffer::GetVertexCount() const
{
    return m_stride > 0 ? static_cast<uint32_t>(m_copy.size() / m_stride) : 0;
}

void CVertexBuffer::OnLost()
{
    if (!m_copy.empty()) ReleaseBuffer();
}

bool CVertexBuffer::OnRecreate()
{
    if (m_copy.empty()) return true;
    // Create reassigns m_copy from bytes, so it is handed a separate vector rather than m_copy's
    // own storage.
    std::vector<uint8_t> copy = m_copy;
    return Create(m_stride, m_dynamic, copy.data(), static_cast<uint32_t>(copy.size()));
}

void CVertexBuffer::ReleaseBuffer()
{
    m_graph->ForgetBuffer(m_buffer);
    if (m_buffer != 0) glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
}

}  // namespace graph
