/*
 * Builds the quad's vertex buffer from kCorners and keeps it only on success; Draw fails until
 * Create has succeeded.
 */
#include "graph/FilterVB.h"

#include "graph/VertexBuffer.h"

CFilterVB::CFilterVB() = default;
CFilterVB::~CFilterVB() = default;

bool CFilterVB::Create(graph::CGraph& graph)
{
    auto vertices = std::make_unique<graph::CVertexBuffer>(&graph);
    if (!vertices->Create(sizeof(SVertex), false, kCorners, sizeof(kCorners))) return false;
    m_vertices = std::move(vertices);
    return true;
}

bool CFilterVB::Draw()
{
    return m_vertices != nullptr && m_vertices->Bind() && m_vertices->Draw();
}
