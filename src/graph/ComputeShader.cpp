/*
 * Wraps a compute program and its optional uniform block. Construction adds the object to the
 * graph's compute shader list, and destruction removes it. Through OnLost and OnRecreate the
 * program is rebuilt from a kept copy of the bytecode. Create keeps that copy, builds the program
 * and allocates a constant buffer of the given size. Dispatch binds both, runs the grid and issues
 * a full memory barrier.
 */
#include "graph/ComputeShader.h"

#include "graph/Graph.h"
#include "graph/ShaderSlots.h"
#include "graph/SpirvModule.h"

#include <epoxy/gl.h>

namespace graph {

CComputeShader::CComputeShader(CGraph* graph) : m_graph(graph)
{
    graph->GetComputeShaders().Add(this);
}

CComputeShader::~CComputeShader()
{
    ReleaseObjects();
    m_graph->GetComputeShaders().Remove(this);
}

bool CComputeShader::Create(const void* bytecode, uint32_t size, uint32_t constantSize)
{
    ReleaseObjects();
    if (bytecode == nullptr || !m_graph->HasComputeShader50()) return false;
    const auto* begin = static_cast<const uint8_t*>(bytecode);
    // Skips the copy when OnRecreate passes the kept bytecode itself, since assigning a vector
    // from its own storage would read what it overwrites.
    if (begin != m_bytecode.data()) m_bytecode.assign(begin, begin + size);
    m_constantSize = constantSize;
    m_program = CSpirvModule::CreateProgram(GL_COMPUTE_SHADER, bytecode, size);
    if (m_program == 0) return false;
    if (constantSize > 0) {
        glCreateBuffers(1, &m_constantBuffer);
        // The storage has a fixed size, so UpdateConstants always writes exactly constantSize
        // bytes from the caller's pointer.
        glNamedBufferStorage(m_constantBuffer, constantSize, nullptr, GL_DYNAMIC_STORAGE_BIT);
    }
    return true;
}

bool CComputeShader::UpdateConstants(const void* bytes)
{
    if (m_constantBuffer == 0 || bytes == nullptr) return false;
    glNamedBufferSubData(m_constantBuffer, 0, m_constantSize, bytes);
    return true;
}

bool CComputeShader::Dispatch(uint32_t x, uint32_t y, uint32_t z)
{
    if (m_program == 0) return false;
    m_graph->BindComputeProgram(m_program);
    glBindBufferBase(GL_UNIFORM_BUFFER, slot::kComputeConstant0, m_constantBuffer);
    glDispatchCompute(x, y, z);
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    return true;
}

void CComputeShader::UnbindCompute()
{
    // Clears the compute storage, texture and uniform slots and the bound program, so later work
    // sees none of them.
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, slot::kComputeUnordered0, 0);
    for (int i = 0; i < slot::kComputeBufferCount; ++i) {
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, slot::kComputeBuffer0 + i, 0);
        glBindTextureUnit(slot::kComputeTexture0 + i, 0);
    }
    glBindBufferBase(GL_UNIFORM_BUFFER, slot::kComputeConstant0, 0);
    m_graph->BindComputeProgram(0);
}

void CComputeShader::OnLost()
{
    // Objects are only released when there is bytecode to rebuild them from.
    if (!m_bytecode.empty()) ReleaseObjects();
}

bool CComputeShader::OnRecreate()
{
    if (m_bytecode.empty()) return true;
    return Create(m_bytecode.data(), static_cast<uint32_t>(m_bytecode.size()), m_constantSize);
}

void CComputeShader::ReleaseObjects()
{
    m_graph->ForgetProgram(m_program);
    if (m_program != 0) glDeleteProgram(m_program);
    if (m_constantBuffer != 0) glDeleteBuffers(1, &m_constantBuffer);
    // Both handles are zeroed, so a later call, such as the destructor's after OnLost, deletes
    // nothing twice.
    m_program = m_constantBuffer = 0;
}

}  // namespace graph
