/*
 * Loads the morph compute shader from entry 0 of a shader archive and runs it in two kinds of
 * pass: a copy pass that fills the morphed vertex buffer from the base vertices, and a morph pass
 * that adds one morph's weighted offsets. Each pass fills an SConstants, binds its buffers, then
 * Run checks the shader, uploads the constants and dispatches. Neither pass unbinds its buffers;
 * Unbind does that after the last pass.
 */
#include "model/PolyMorphShader.h"

#include "graph/ComputeShader.h"
#include "graph/ShaderArchive.h"
#include "graph/StructuredBuffer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

CPolyMorphShader::CPolyMorphShader() = default;

CPolyMorphShader::~CPolyMorphShader()
{
    Release();
}

bool CPolyMorphShader::Create(graph::CGraph* graph, std::string_view archivePath)
{
    // Releasing first means a failed Create leaves no shader from an earlier call, so IsCreated is
    // then false.
    Release();
    m_error.clear();
    CShaderArchive archive;
    std::vector<uint8_t> bytecode;
    // An empty entry 0 counts as unreadable, the same as a failed open or a failed read.
    if (!archive.Open(archivePath) || !archive.Read(0, bytecode) || bytecode.empty()) {
        m_error = "the morph shader archive " + std::string(archivePath) + " cannot be read";
        return false;
    }
    auto shader = std::make_unique<graph::CComputeShader>(graph);
    if (!shader->Create(bytecode.data(), static_cast<uint32_t>(bytecode.size()), kConstantSize)) {
        m_error = "the device cannot create the morph shader";
        return false;
    }
    m_shader = std::move(shader);
    return true;
}

void CPolyMorphShader::Release()
{
    m_shader.reset();
}

bool CPolyMorphShader::IsCreated() const
{
    return m_shader != nullptr && m_shader->IsCreated();
}

uint32_t CPolyMorphShader::GetGroupCount(uint32_t count)
{
    if (count == 0) return 0;
    // Example: count 1000 rounds to 1024, already a power of two, giving 2 groups; count 1500
    // rounds to 1536, which bit_ceil raises to 2048, giving 4 groups. The 64-bit sum keeps counts
    // near 2^32 from wrapping.
    const uint64_t rounded =
        (static_cast<uint64_t>(count) + kGroupSize - 1) / kGroupSize * kGroupSize;
    const uint64_t groups = std::bit_ceil(rounded) / kGroupSize;
    return static_cast<uint32_t>(std::min<uint64_t>(groups, kMaxGroupCount));
}

bool CPolyMorphShader::ApplyMorph(graph::CStructuredBuffer& vertexIndices,
                                  graph::CStructuredBuffer& offsets, uint32_t offsetCount,
                                  float weight, graph::CStructuredBuffer& vertices,
                                  uint32_t vertexStride)
{
    SConstants constants;
    constants.offsetCount = offsetCount;
    constants.vertexStride = vertexStride;
    constants.weight = weight;
    if (!vertexIndices.BindComputeResource(0) || !offsets.BindComputeResource(1) ||
        !vertices.BindComputeUnordered()) {
        m_error = "the morph buffers cannot be bound";
        return false;
    }
    return Run(constants, GetGroupCount(offsetCount));
}

bool CPolyMorphShader::Copy(graph::CStructuredBuffer& source, graph::CStructuredBuffer& target,
                            uint32_t wordCount)
{
    SConstants constants;
    constants.offsetCount = wordCount;
    constants.isCopyPass = 1;
    if (!source.BindComputeResource(0) || !target.BindComputeUnordered()) {
        m_error = "the vertex buffers cannot be bound for copying";
        return false;
    }
    // The copy pass takes the plain ceiling without the power-of-two step, so 3000 words give 6
    // groups.
    uint32_t groups = std::min<uint32_t>((wordCount + kGroupSize - 1) / kGroupSize, kMaxGroupCount);
    return Run(constants, groups);
}

bool CPolyMorphShader::Run(const SConstants& constants, uint32_t groupCount)
{
    if (!IsCreated()) {
        m_error = "the morph shader is not loaded";
        return false;
    }
    // Zero groups means there is nothing to do, and that counts as success.
    if (groupCount == 0) return true;
    if (!m_shader->UpdateConstants(&constants) || !m_shader->Dispatch(groupCount, 1, 1)) {
        m_error = "the morph shader cannot run";
        return false;
    }
    return true;
}

void CPolyMorphShader::Unbind()
{
    if (m_shader != nullptr) m_shader->UnbindCompute();
}
