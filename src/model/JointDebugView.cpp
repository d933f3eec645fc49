/*
 * Builds one shared box mesh and draws it once per joint, using each joint transform from the
 * physics as the box's world matrix. Update only copies the transforms, so Draw shows the joints
 * as of the last Update.
 */
#include "model/JointDebugView.h"

#include "model/PolyPhysics.h"

bool CJointDebugView::Create(graph::CGraph& graph)
{
    Clear();
    // Eight corners, each normal pointing away from the centre; faces clockwise seen from
    // outside.
    const float h = kBoxSize * 0.5f;
    std::vector<geometry::SVector3> corners, normals;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the corner number pick the x, y and z signs; for example, corner 5
        // (binary 101) is at (+h, −h, +h).
        const geometry::SVector3 sign{(corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                      (corner & 4) ? 1.0f : -1.0f};
        corners.push_back(sign * h);
        normals.push_back(geometry::Normalize(sign));
    }
    const std::vector<uint32_t> faces = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6,   // z − and z +
                                         0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7,   // y − and y +
                                         0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};  // x − and x +
    return m_box.CreateTriangles(corners, normals, faces, graph);
}

void CJointDebugView::Clear()
{
    m_box.Release();
    m_transforms.clear();
}

void CJointDebugView::Update(const IPolyPhysics& physics)
{
    physics.GetJointTransforms(m_transforms);
}

bool CJointDebugView::Draw(const SPolyDrawPass& pass, graph::CGraph& graph) const
{
    // The first failed draw stops the loop and returns false.
    for (const geometry::SMatrix4& transform : m_transforms) {
        if (!m_box.Draw(pass, transform, kColour, graph)) return false;
    }
    return true;
}
