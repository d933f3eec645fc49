/*
 * Builds and refreshes the bone view's lines from a skeleton. Create records, for each bone that
 * qualifies, either its tail bone or its tail offset, then ComputePoints turns those records into
 * model-space point pairs held in a dynamic line mesh. Update recomputes the same pairs from the
 * current world matrices, so the line count fixed by Create must not change between calls.
 */
#include "model/BoneObject.h"

#include "model/PolySkeleton.h"

bool CBoneObject::Create(const CPolySkeleton& skeleton, graph::CGraph& graph)
{
    Clear();
    for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
        const CPolyBone& bone = skeleton.GetBone(i);
        if (!bone.isVisible) continue;
        SLine line;
        line.bone = static_cast<int32_t>(i);
        if (bone.isTailBone) {
            // A tail bone that is out of range or is the bone itself is skipped, so it neither
            // indexes outside the skeleton nor draws a zero-length line.
            if (bone.tailBone < 0 ||
                static_cast<size_t>(bone.tailBone) >= skeleton.GetBoneCount() ||
                bone.tailBone == line.bone) {
                continue;
            }
            line.tailBone = bone.tailBone;
        } else {
            if (geometry::Length(bone.tailOffset) == 0.0f) continue;
            line.tailOffset = bone.tailOffset;
        }
        m_lines.push_back(line);
    }
    // With no lines, Create succeeds without a mesh. Update then returns early, and Draw finds no
    // vertex buffer and draws nothing.
    if (m_lines.empty()) return true;
    ComputePoints(skeleton);
    if (!m_mesh.CreateLines(m_points, true, graph)) {
        Clear();
        return false;
    }
    return true;
}

void CBoneObject::Clear()
{
    m_mesh.Release();
    m_lines.clear();
    m_points.clear();
}

void CBoneObject::ComputePoints(const CPolySkeleton& skeleton)
{
    m_points.resize(m_lines.size() * 2);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const SLine& line = m_lines[i];
        const CPolyBone& bone = skeleton.GetBone(line.bone);
        m_points[2 * i] = bone.GetWorldPosition();
        m_points[2 * i + 1] = line.tailBone >= 0
                                  ? skeleton.GetBone(line.tailBone).GetWorldPosition()
                                  : geometry::TransformCoord(line.tailOffset, bone.worldMatrix);
    }
}

bool CBoneObject::Update(const CPolySkeleton& skeleton)
{
    if (m_lines.empty()) return true;
    ComputePoints(skeleton);
    return m_mesh.UpdateLines(m_points);
}

bool CBoneObject::Draw(const SPolyDrawPass& pass, const geometry::SMatrix4& world,
                       graph::CGraph& graph) const
{
    return m_mesh.Draw(pass, world, kColour, graph);
}
