/*
 * Builds a vertex layout as a list of element codes and derives its stride in 32-bit values from
 * the element sizes. It then makes the device buffer from flat vertex values and keeps the codes,
 * stride and values for later reads.
 */
#include "model/PolyVertexBuffer.h"

#include "graph/InputLayout.h"

std::vector<int32_t> CPolyVertexBuffer::MakeLayout(bool hasTangent, bool hasTexCoord1,
                                                   bool hasBones)
{
    // Order: position, normal, optional tangent, first texture coordinate, optional second,
    // colour, then optional bone indices, bone weights and vertex number.
    std::vector<int32_t> codes = {kPosition, kNormal};
    if (hasTangent) codes.push_back(kTangent);
    codes.push_back(kTexCoord0);
    if (hasTexCoord1) codes.push_back(kTexCoord1);
    codes.push_back(kColour);
    if (hasBones) {
        codes.push_back(kBoneIndices);
        codes.push_back(kBoneWeights);
        codes.push_back(kVertexNumber);
    }
    return codes;
}

uint32_t CPolyVertexBuffer::GetStrideValues(const std::vector<int32_t>& codes)
{
    uint32_t bytes = 0;
    for (int32_t code : codes)
        bytes += static_cast<uint32_t>(graph::CInputLayout::GetElementSize(code));
    // Element sizes are in bytes; dividing by 4 gives the count of 32-bit values per vertex.
    return bytes / 4;
}

bool CPolyVertexBuffer::Create(std::vector<int32_t> codes, std::vector<uint32_t> values,
                               graph::CGraph& graph)
{
    Clear();
    const uint32_t stride = GetStrideValues(codes);
    // Refuses partial vertices and byte counts that would not fit in 32 bits: with a stride of 9
    // values, 27 values make three vertices and 28 are refused.
    if (stride == 0 || values.empty() || values.size() % stride != 0 ||
        values.size() > 0xFFFFFFFFu / 4) {
        return false;
    }
    auto base = std::make_unique<graph::CVertexBuffer>(&graph);
    if (!base->Create(static_cast<int>(stride * 4), false, values.data(),
                      static_cast<uint32_t>(values.size() * 4))) {
        return false;
    }
    // Members change only after the device buffer exists, so a failure leaves the empty state that
    // Clear made.
    m_codes = std::move(codes);
    m_strideValues = stride;
    m_values = std::move(values);
    m_base = std::move(base);
    return true;
}

void CPolyVertexBuffer::Clear()
{
    m_base.reset();
    m_values.clear();
    m_codes.clear();
    m_strideValues = 0;
}

uint32_t CPolyVertexBuffer::GetVertexCount() const
{
    // A zero stride means nothing was created; the guard also avoids dividing by zero.
    return m_strideValues == 0 ? 0 : static_cast<uint32_t>(m_values.size() / m_strideValues);
}
