/*
 * Holds an index buffer on the device along with a CPU copy of its bytes. The buffer joins the
 * graph's index-buffer registry for its whole lifetime. OnLost frees the GL buffer, and OnRecreate
 * rebuilds it from the copy.
 */
#include "graph/IndexBuffer.h"

#include "graph/Graph.h"

#include <epoxy/gl.h>

namespace graph {

CIndexBuffer::CIndexBuffer(CGraph* graph) : m_graph(graph)
{
    graph->GetIndexBuffers().Add(this);
}

CIndexBuffer::~CIndexBuffer()
{
    ReleaseBuffer();
    m_graph->GetIndexBuffers().Remove(this);
}

bool CIndexBuffer::Create(const void* bytes, uint32_t size)
{
    // Any earlier buffer is freed first, so Create can also replace existing contents.
    ReleaseBuffer();
    if (bytes == nullptr || size == 0) return false;
    const auto* begin = static_cast<const uint8_t*>(bytes);
    m_copy.assign(begin, begin + size);
    glCreateBuffers(1, &m_buffer);
    // The storage flags are zero, so the GL buffer is immutable. New contents require a new
    // Create.
    glNamedBufferStorage(m_buffer, size, bytes, 0);
    return m_buffer != 0;
}

bool CIndexBuffer::Bind()
{
    if (m_buffer == 0) return false;
    m_graph->BindIndexBuffer(m_buffer);
    return true;
}

bool CIndexBuffer::DrawIndexed(uint32_t count, uint32_t start)
{
    if (m_buffer == 0) return false;
    // Indices are 32-bit, so the index count is bytes / 4. With 1200 bytes there are 300 indices,
    // and start 290 with count 12 gives 302, which fails. The 64-bit sum cannot wrap.
    const uint64_t available = m_copy.size() / 4;
    if (static_cast<uint64_t>(start) + count > available) return false;
    m_graph->SetTopology(ETopology::TriangleList);
    m_graph->PrepareDraw();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(start) * 4));
    return true;
}

void CIndexBuffer::OnLost()
{
    if (!m_copy.empty()) ReleaseBuffer();
}

bool CIndexBuffer::OnRecreate()
{
    if (m_copy.empty()) return true;
    // Create overwrites m_copy from its argument, so it is given a separate copy rather than
    // m_copy's own storage.
    std::vector<uint8_t> copy = m_copy;
    return Create(copy.data(), static_cast<uint32_t>(copy.size()));
}

void CIndexBuffer::ReleaseBuffer()
{
    // The name leaves the graph's bind cache before deletion, because GL may reuse it for a new
    // buffer.
    m_graph->ForgetBuffer(m_buffer);
    if (m_buffer != 0) glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
}

}  // namespace graph
