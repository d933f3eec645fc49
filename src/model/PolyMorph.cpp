/*
 * Holds one morph and turns its vertex offsets into three structured buffers that shaders read.
 * UpdateMaxVertex must run after vertexOffsets changes, because CreateDeviceBuffers uses its
 * result to reject offsets past the model's vertex count. The three buffers are kept only when all
 * of them are created, and the destructor releases them.
 */
#include "model/PolyMorph.h"

#include "graph/StructuredBuffer.h"

#include <algorithm>

namespace {

constexpr int32_t kStructuredBufferKind = 2;  // immutable, read by shaders

}  // namespace

CPolyMorph::CPolyMorph() = default;

CPolyMorph::~CPolyMorph()
{
    ReleaseDeviceBuffers();
}

void CPolyMorph::UpdateMaxVertex()
{
    // Stays -1 when there are no offsets, which CreateDeviceBuffers then rejects.
    m_maxVertex = -1;
    for (const SMorphVertexOffset& offset : vertexOffsets)
        m_maxVertex = std::max(m_maxVertex, offset.vertex);
}

bool CPolyMorph::CreateDeviceBuffers(graph::CGraph* graph, uint32_t vertexCount)
{
    // Buffers that already exist are kept, even when the call passes a different vertex count.
    if (HasDeviceBuffers()) return true;
    if (graph == nullptr || vertexOffsets.empty() || vertexCount == 0) return false;
    if (m_maxVertex < 0 || static_cast<uint32_t>(m_maxVertex) >= vertexCount) return false;

    const auto count = static_cast<uint32_t>(vertexOffsets.size());
    // Example: vertexCount 4 with offsets for vertices 2 and then 0 gives the map {1, -1, 0, -1},
    // the offsets in list order, and vertexIndices {2, 0}.
    std::vector<int32_t> vertexMap(vertexCount, -1);
    std::vector<float> offsets;
    std::vector<int32_t> vertexIndices;
    offsets.reserve(static_cast<size_t>(count) * 3);
    vertexIndices.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const SMorphVertexOffset& offset = vertexOffsets[i];
        vertexMap[offset.vertex] = static_cast<int32_t>(i);
        offsets.insert(offsets.end(), {offset.position.x, offset.position.y, offset.position.z});
        vertexIndices.push_back(offset.vertex);
    }

    auto vertexMapBuffer = std::make_unique<graph::CStructuredBuffer>(graph);
    auto offsetBuffer = std::make_unique<graph::CStructuredBuffer>(graph);
    auto vertexIndexBuffer = std::make_unique<graph::CStructuredBuffer>(graph);
    // If any Create fails, the local buffers are destroyed on return and the members stay empty,
    // so HasDeviceBuffers stays false and a later call tries again.
    if (!vertexMapBuffer->Create(vertexMap.data(), sizeof(int32_t), vertexCount,
                                 kStructuredBufferKind) ||
        !offsetBuffer->Create(offsets.data(), 3 * sizeof(float), count, kStructuredBufferKind) ||
        !vertexIndexBuffer->Create(vertexIndices.data(), sizeof(int32_t), count,
                                   kStructuredBufferKind)) {
        return false;
    }
    m_vertexMapBuffer = std::move(vertexMapBuffer);
    m_offsetBuffer = std::move(offsetBuffer);
    m_vertexIndexBuffer = std::move(vertexIndexBuffer);
    return true;
}

// Released in reverse order of creation.
void CPolyMorph::ReleaseDeviceBuffers()
{
    m_vertexIndexBuffer.reset();
    m_offsetBuffer.reset();
    m_vertexMapBuffer.reset();
}
