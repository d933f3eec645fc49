/*
 * Produces one model's morphed vertex data each frame, on the CPU or on the graphics device,
 * depending on the morph mode. Update picks the path and releases the other one, so at most one
 * morphed buffer exists after each call; with no active morph it releases its own path too. The
 * CPU path copies the base bytes, adds the weighted offsets to the positions and uploads them into
 * a vertex buffer that is kept while the stride and vertex count match. The device path has the
 * shader copy the base into a raw buffer and then runs one morph pass for each active morph. Any
 * failure releases that path's buffers and leaves its message in m_error.
 */
#include "model/PolyMorphVertices.h"

#include "model/PolyMorph.h"

#include "graph/Graph.h"
#include "graph/StructuredBuffer.h"
#include "graph/VertexBuffer.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr int32_t kImmutableStructuredBuffer = 2;
constexpr int32_t kUnorderedVertexBuffer = 3;  // vertex buffer, shader resource and u0 at once
constexpr uint32_t kPositionBytes = 3 * sizeof(float);

bool IsUsable(const SBaseVertices& base)
{
    if (base.bytes == nullptr || base.vertexCount == 0) return false;
    // A stride that is a multiple of 4 lets the device path treat the vertices as 32-bit words,
    // and at least 12 bytes leaves room for the position.
    if (base.stride < kPositionBytes || base.stride % 4 != 0) return false;
    // Capping the byte size at INT32_MAX keeps the later uint32_t products of stride and vertex
    // count from overflowing.
    return static_cast<uint64_t>(base.stride) * base.vertexCount <=
           std::numeric_limits<int32_t>::max();
}

}  // namespace

CPolyMorphVertices::CPolyMorphVertices() = default;

CPolyMorphVertices::~CPolyMorphVertices()
{
    Release();
}

bool CPolyMorphVertices::Update(int32_t morphMode, graph::CGraph* graph, const SBaseVertices& base,
                                std::span<const SActiveMorph> active)
{
    m_error.clear();
    if (morphMode == kMorphModeOff) {
        Release();
        return true;
    }
    if (morphMode == kMorphModeCPU) {
        ReleaseDevicePath();
        if (active.empty()) {
            ReleaseCPUPath();
            return true;
        }
        return UpdateOnCPU(graph, base, active);
    }
    if (morphMode == kMorphModeDevice) {
        ReleaseCPUPath();
        if (active.empty()) {
            ReleaseDevicePath();
            return true;
        }
        return UpdateOnDevice(graph, base, active);
    }
    Release();
    return Fail("unknown morph mode " + std::to_string(morphMode));
}

void CPolyMorphVertices::Release()
{
    ReleaseDevicePath();
    ReleaseCPUPath();
}

void CPolyMorphVertices::ReleaseCPUPath()
{
    m_morphedBuffer.reset();
    m_morphedVertices.clear();
    m_morphedVertices.shrink_to_fit();
}

// The shader is created once and kept; only the vertex buffers go.
void CPolyMorphVertices::ReleaseDevicePath()
{
    m_deviceVertices.reset();
    m_deviceBase.reset();
    m_deviceBaseSource = nullptr;
    m_deviceBaseSize = 0;
}

bool CPolyMorphVertices::AreMorphsInside(const SBaseVertices& base,
                                         std::span<const SActiveMorph> active)
{
    for (const SActiveMorph& entry : active) {
        if (entry.morph == nullptr) return false;
        int32_t maxVertex = entry.morph->GetMaxVertex();
        // Checking each morph's largest vertex index once here lets the offset loops below index
        // the vertices without checking each offset.
        if (maxVertex >= 0 && static_cast<uint32_t>(maxVertex) >= base.vertexCount) return false;
    }
    return true;
}

bool CPolyMorphVertices::MorphOnCPU(const SBaseVertices& base, std::span<const SActiveMorph> active,
                                    std::vector<uint8_t>& morphed)
{
    morphed.clear();
    if (!IsUsable(base) || !AreMorphsInside(base, active)) return false;
    const size_t size = static_cast<size_t>(base.stride) * base.vertexCount;
    morphed.assign(base.bytes, base.bytes + size);
    for (const SActiveMorph& entry : active) {
        for (const SMorphVertexOffset& offset : entry.morph->vertexOffsets) {
            // The position is read and written through memcpy because the vertices are a plain
            // byte array, not an array of floats.
            uint8_t* vertex = morphed.data() + static_cast<size_t>(offset.vertex) * base.stride;
            float position[3];
            std::memcpy(position, vertex, kPositionBytes);
            position[0] += entry.weight * offset.position.x;
            position[1] += entry.weight * offset.position.y;
            position[2] += entry.weight * offset.position.z;
            std::memcpy(vertex, position, kPositionBytes);
        }
    }
    return true;
}

bool CPolyMorphVertices::UpdateOnCPU(graph::CGraph* graph, const SBaseVertices& base,
                                     std::span<const SActiveMorph> active)
{
    bool isMorphed = false;
    try {
        // A null graph counts as a failed morph, so one failure branch releases the CPU buffers
        // for both cases.
        isMorphed = graph != nullptr && MorphOnCPU(base, active, m_morphedVertices);
    } catch (const std::bad_alloc&) {
        ReleaseCPUPath();
        return Fail("out of memory for the morphed vertices");
    }
    if (!isMorphed) {
        ReleaseCPUPath();
        return Fail("the vertex morphs do not fit the model's vertices");
    }
    const auto size = static_cast<uint32_t>(m_morphedVertices.size());
    // A new buffer is made only when none exists or the stride or vertex count has changed;
    // otherwise the existing buffer is rewritten in place.
    if (m_morphedBuffer == nullptr || m_morphedStride != base.stride ||
        m_morphedBuffer->GetVertexCount() != base.vertexCount) {
        m_morphedBuffer = std::make_unique<graph::CVertexBuffer>(graph);
        m_morphedStride = base.stride;
        if (!m_morphedBuffer->Create(static_cast<int>(base.stride), true, m_morphedVertices.data(),
                                     size)) {
            ReleaseCPUPath();
            return Fail("the device cannot create the morphed vertex buffer");
        }
        // Create has already uploaded the morphed bytes, so no Update call follows.
        return true;
    }
    if (!m_morphedBuffer->Update(m_morphedVertices.data(), size)) {
        ReleaseCPUPath();
        return Fail("the morphed vertex buffer cannot be written");
    }
    return true;
}

bool CPolyMorphVertices::UpdateOnDevice(graph::CGraph* graph, const SBaseVertices& base,
                                        std::span<const SActiveMorph> active)
{
    if (graph == nullptr || !IsUsable(base) || !AreMorphsInside(base, active)) {
        ReleaseDevicePath();
        return Fail("the vertex morphs do not fit the model's vertices");
    }
    if (!PrepareDeviceBuffers(graph, base)) {
        ReleaseDevicePath();
        return false;
    }
    // The division is exact because the stride is a multiple of 4: a stride of 32 and 1000
    // vertices give 8000 words.
    const uint32_t words = base.stride * base.vertexCount / 4;
    // The copy restores the unmorphed positions every frame before the morphs add to them, so the
    // weights never build up across frames.
    bool isDone = m_shader->Copy(*m_deviceBase, *m_deviceVertices, words);
    for (size_t i = 0; isDone && i < active.size(); ++i) {
        CPolyMorph& morph = *active[i].morph;
        // A morph without vertex offsets gets no device buffers and no pass.
        if (morph.vertexOffsets.empty()) continue;
        if (!morph.CreateDeviceBuffers(graph, base.vertexCount)) {
            // Unbinding comes before the release so the buffers about to be destroyed are not left
            // bound to the shader.
            m_shader->Unbind();
            ReleaseDevicePath();
            return Fail("the device cannot create the buffers of the morph");
        }
        isDone = m_shader->ApplyMorph(*morph.GetVertexIndexBuffer(), *morph.GetOffsetBuffer(),
                                      static_cast<uint32_t>(morph.vertexOffsets.size()),
                                      active[i].weight, *m_deviceVertices, base.stride);
    }
    // Runs after success and failure alike, before the morphed buffer is used anywhere else.
    m_shader->Unbind();
    if (!isDone) {
        ReleaseDevicePath();
        return Fail(m_shader->GetError());
    }
    return true;
}

// The shader once per object (a failed load is not retried every frame); the device copy of the
// base vertices and the morphed buffer whenever the base vertices change.
bool CPolyMorphVertices::PrepareDeviceBuffers(graph::CGraph* graph, const SBaseVertices& base)
{
    if (m_shader == nullptr && !m_hasShaderFailed) {
        auto shader = std::make_unique<CPolyMorphShader>();
        if (!shader->Create(graph)) {
            m_hasShaderFailed = true;
            m_shaderError = shader->GetError();
        } else {
            m_shader = std::move(shader);
        }
    }
    if (m_shader == nullptr) return Fail(m_shaderError);

    const uint32_t size = base.stride * base.vertexCount;
    // The device copies are reused while the base pointer, the byte size and the morphed buffer's
    // size all match, so an unchanged model uploads its base vertices only once.
    if (m_deviceVertices != nullptr && m_deviceBaseSource == base.bytes &&
        m_deviceBaseSize == size && m_deviceVertices->GetByteSize() == size) {
        return true;
    }
    // The old pair is released before the new pair is created; on failure neither member is set,
    // so GetDeviceVertexBuffer stays null.
    ReleaseDevicePath();
    auto deviceBase = std::make_unique<graph::CStructuredBuffer>(graph);
    auto deviceVertices = std::make_unique<graph::CStructuredBuffer>(graph);
    if (!deviceBase->Create(base.bytes, 4, size / 4, kImmutableStructuredBuffer) ||
        !deviceVertices->Create(nullptr, base.stride, base.vertexCount, kUnorderedVertexBuffer)) {
        return Fail("the device cannot create the morphed vertex buffer");
    }
    m_deviceBase = std::move(deviceBase);
    m_deviceVertices = std::move(deviceVertices);
    m_deviceBaseSource = base.bytes;
    m_deviceBaseSize = size;
    return true;
}

bool CPolyMorphVertices::Fail(std::string message)
{
    m_error = std::move(message);
    return false;
}
