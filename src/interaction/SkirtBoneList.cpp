/*
 * Blends the first bone of one skirt chain between the motion's rotation and a lift turn that the
 * constructor fixes once; the rest of the chain follows through the subtree update.
 */
#include "interaction/SkirtBoneList.h"

#include "model/PolyBone.h"
#include "model/PolySkeleton.h"

#include <algorithm>
#include <utility>

namespace interaction {

CSkirtBoneList::CSkirtBoneList(std::vector<int32_t> bones, const geometry::SVector3& outward,
                               float liftAngle)
    : m_bones(std::move(bones)), m_outward(geometry::Normalize(outward))
{
    // outward × up: turning about it swings a hanging bone outwards.
    m_liftAxis = geometry::Normalize(geometry::SVector3{-m_outward.z, 0.0f, m_outward.x});
    m_liftRotation = geometry::QuaternionFromMatrix(
        geometry::RotationMatrix(geometry::RotationAxis(m_liftAxis, liftAngle)));
}

void CSkirtBoneList::Update(CPolySkeleton& skeleton, bool isLifted, double milliseconds)
{
    // A negative index also fails this check.
    if (m_bones.empty() || static_cast<size_t>(m_bones.front()) >= skeleton.GetBoneCount()) return;
    if (isLifted != IsLifted()) {
        m_startWeight = m_currentWeight;
        m_elapsed = 0.0;
        m_isLifted = isLifted ? 1 : 0;
    }
    if (!isLifted && m_elapsed >= kBlendMilliseconds) return;
    // The time before this frame's is used, so the frame of a switch keeps the start weight; a
    // drop from 0.4 reaches 0 at 400 ms, yet the bone is still written until 1000 ms.
    const float u = static_cast<float>(m_elapsed / kBlendMilliseconds);
    m_currentWeight =
        isLifted ? std::min(m_startWeight + u, 1.0f) : std::max(m_startWeight - u, 0.0f);
    m_elapsed += milliseconds;
    CPolyBone& root = skeleton.GetBone(static_cast<size_t>(m_bones.front()));
    root.localRotation = geometry::Slerp(root.localRotation, m_liftRotation, m_currentWeight);
    skeleton.UpdateSubtree(root.index);
}

}  // namespace interaction
