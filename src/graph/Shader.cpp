/*
 * Wraps a vertex program and a pixel program built from SPIR-V, with up to three constant buffers:
 * two vertex slots and one pixel slot. Create keeps copies of the bytecode and the buffer sizes so
 * that OnRecreate can rebuild everything after OnLost. Bind hands the programs and buffers to the
 * graph, and the Update methods overwrite a whole buffer. Each shader stays in the graph's list
 * for its lifetime.
 */
#include "graph/Shader.h"

#include "graph/Graph.h"
#include "graph/SpirvModule.h"

#include <epoxy/gl.h>

namespace graph {

CShader::CShader(CGraph* graph) : m_graph(graph)
{
    graph->GetShaders().Add(this);
}

CShader::~CShader()
{
    ReleaseObjects();
    m_graph->GetShaders().Remove(this);
}

bool CShader::Create(const void* vertexBytecode, uint32_t vertexSize, const void* pixelBytecode,
                     uint32_t pixelSize, uint32_t vertexConstant0Size, uint32_t vertexConstant1Size,
                     uint32_t pixelConstant0Size)
{
    ReleaseObjects();
    if (vertexBytecode == nullptr || pixelBytecode == nullptr) return false;
    const auto* vertex = static_cast<const uint8_t*>(vertexBytecode);
    const auto* pixel = static_cast<const uint8_t*>(pixelBytecode);
    // The pointer check lets OnRecreate pass the stored vectors' own data without assigning a
    // vector onto itself.
    if (vertex != m_vertexBytecode.data()) m_vertexBytecode.assign(vertex, vertex + vertexSize);
    if (pixel != m_pixelBytecode.data()) m_pixelBytecode.assign(pixel, pixel + pixelSize);
    m_constantSizes[0] = vertexConstant0Size;
    m_constantSizes[1] = vertexConstant1Size;
    m_constantSizes[2] = pixelConstant0Size;

    m_vertexProgram = CSpirvModule::CreateProgram(GL_VERTEX_SHADER, vertexBytecode, vertexSize);
    m_pixelProgram = CSpirvModule::CreateProgram(GL_FRAGMENT_SHADER, pixelBytecode, pixelSize);
    // If either stage fails, both are released and the shader stays not created.
    if (m_vertexProgram == 0 || m_pixelProgram == 0) {
        ReleaseObjects();
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        // A zero size means the slot has no buffer. Its name stays 0, which Bind still passes on
        // and the Update methods refuse.
        if (m_constantSizes[i] == 0) continue;
        glCreateBuffers(1, &m_constantBuffers[i]);
        // Dynamic storage is required because the Update methods rewrite the contents with
        // glNamedBufferSubData.
        glNamedBufferStorage(m_constantBuffers[i], m_constantSizes[i], nullptr,
                             GL_DYNAMIC_STORAGE_BIT);
    }
    return true;
}

bool CShader::Bind()
{
    if (!IsCreated()) return false;
    m_graph->BindVertexShader(m_vertexProgram);
    m_graph->BindVertexConstantBuffer(0, m_constantBuffers[0]);
    m_graph->BindVertexConstantBuffer(1, m_constantBuffers[1]);
    m_graph->BindPixelShader(m_pixelProgram);
    m_graph->BindPixelConstantBuffer(m_constantBuffers[2]);
    return true;
}

bool CShader::UpdateVertexConstants(int slot, const void* bytes)
{
    if (slot < 0 || slot > 1 || m_constantBuffers[slot] == 0 || bytes == nullptr) return false;
    // The whole buffer is written, so bytes must hold at least the size Create was given for this
    // slot.
    glNamedBufferSubData(m_constantBuffers[slot], 0, m_constantSizes[slot], bytes);
    return true;
}

bool CShader::UpdatePixelConstants(const void* bytes)
{
    if (m_constantBuffers[2] == 0 || bytes == nullptr) return false;
    glNamedBufferSubData(m_constantBuffers[2], 0, m_constantSizes[2], bytes);
    return true;
}

void CShader::OnLost()
{
    // Empty pixel bytecode means Create never stored a shader, so there is nothing to release.
    if (!m_pixelBytecode.empty()) ReleaseObjects();
}

bool CShader::OnRecreate()
{
    if (m_pixelBytecode.empty()) return true;
    return Create(m_vertexBytecode.data(), static_cast<uint32_t>(m_vertexBytecode.size()),
                  m_pixelBytecode.data(), static_cast<uint32_t>(m_pixelBytecode.size()),
                  m_constantSizes[0], m_constantSizes[1], m_constantSizes[2]);
}

void CShader::ReleaseObjects()
{
    // Each name is passed to the graph before it is deleted, zero names included.
    m_graph->ForgetProgram(m_vertexProgram);
    m_graph->ForgetProgram(m_pixelProgram);
    if (m_vertexProgram != 0) glDeleteProgram(m_vertexProgram);
    if (m_pixelProgram != 0) glDeleteProgram(m_pixelProgram);
    m_vertexProgram = m_pixelProgram = 0;
    for (uint32_t& buffer : m_constantBuffers) {
        m_graph->ForgetBuffer(buffer);
        if (buffer != 0) glDeleteBuffers(1, &buffer);
        buffer = 0;
    }
}

}  // namespace graph
