/*
 * Builds a bone hierarchy from model-file records or from prepared bones, checks its parents, and
 * precomputes the orders used every frame. These are two deform-layer orders split by the
 * after-physics flag, a depth-first hierarchy order whose subtrees are contiguous ranges, and, per
 * IK bone, the hierarchy positions its solve reads. Each UpdatePose saves the previous rotations
 * and takes the local pose from the motion. It then applies append rotations, bone morphs and
 * cyclic-coordinate-descent IK bone by bone, and recomposes every matrix parent first. A motion
 * blend overrides only the matrices, and WriteSkinningPalette packs inverse bind times world per
 * bone.
 */
#include "model/PolySkeleton.h"

#include "motion/PolyMotion.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

using geometry::SMatrix4;
using geometry::SQuaternion;
using geometry::SVector3;

namespace {

// CleanIKLinks drops links whose bind position lies within this distance of the target's, in
// scaled units.
constexpr float kIKLinkOnTargetDistance = 1e-4f;
// A solve ends as soon as the effector is this close to the goal.
constexpr float kIKReachedDistance = 1e-4f;
// Smaller angles between the effector and goal directions leave the link unturned.
constexpr float kIKSmallestAngle = 1e-6f;

SVector3 ToVector(const float (&values)[3])
{
    return {values[0], values[1], values[2]};
}

// The comparison is exact, so only the exact identity lets ComposeBone skip the extra-rotation
// product; (0,0,0,-1) is the same rotation but still takes the full product.
bool IsIdentity(const SQuaternion& q)
{
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f;
}

// For a unit quaternion this is the inverse rotation, which UpdateSubtreeWithoutParentExtra uses
// to undo the parent's extra rotation.
SQuaternion Conjugate(const SQuaternion& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// max runs before min, so a lower bound above the upper one yields the upper bound: Clamp(0.5, 1,
// 0) gives max 1, then min 0.
float Clamp(float value, float lower, float upper)
{
    return std::min(std::max(value, lower), upper);
}

}  // namespace

// Clear also empties m_error, so the message has to be stored after it.
bool CPolySkeleton::Fail(std::string message)
{
    Clear();
    m_error = std::move(message);
    return false;
}

void CPolySkeleton::Clear()
{
    m_bones.clear();
    m_boneNames.clear();
    m_beforePhysicsOrder.clear();
    m_afterPhysicsOrder.clear();
    m_roots.clear();
    m_children.clear();
    m_hierarchyOrder.clear();
    m_subtreeEnd.clear();
    m_hierarchyPosition.clear();
    m_ikWorkingSets.clear();
    m_morphApplications.clear();
    m_morphRange.clear();
    m_isBlending = false;
    m_blendElapsed = 0.0f;
    m_error.clear();
}

bool CPolySkeleton::BuildFromPMX(const std::vector<mmd::SPMXBone>& records, float loadScale)
{
    // The count is checked before any bone is allocated; Build repeats the check for callers that
    // pass bones directly.
    if (records.size() > kMaxBones) {
        return Fail("The model has " + std::to_string(records.size()) + " bones; at most " +
                    std::to_string(kMaxBones) + " are supported.");
    }
    std::vector<std::unique_ptr<CPolyBone>> bones;
    bones.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const mmd::SPMXBone& record = records[i];
        auto bone = std::make_unique<CPolyBone>();
        bone->index = static_cast<int32_t>(i);
        bone->name = record.name;
        bone->bindPosition = ToVector(record.position) * loadScale;
        bone->parent = record.parent;
        bone->offsetFromParent = bone->bindPosition;
        // A root keeps its bind position as its offset, so chaining offsets down from the roots
        // gives back every bind position. For example, a bone at (0,10,0) under a parent at
        // (0,8,0) with scale 0.1 gets (0,0.2,0). CheckHierarchy later rejects any parent outside
        // the records.
        if (record.parent >= 0 && static_cast<size_t>(record.parent) < records.size()) {
            bone->offsetFromParent =
                (ToVector(record.position) - ToVector(records[record.parent].position)) * loadScale;
        }
        bone->deformLayer = record.deformLayer;
        bone->isTailBone = record.HasFlag(mmd::PMX_BONE_TAIL_IS_BONE);
        bone->tailOffset = ToVector(record.tailOffset) * loadScale;
        bone->tailBone = record.tailBone;
        bone->isMovable = record.HasFlag(mmd::PMX_BONE_MOVABLE);
        bone->isVisible = record.HasFlag(mmd::PMX_BONE_VISIBLE);
        bone->isRotationAppended = record.HasFlag(mmd::PMX_BONE_APPEND_ROTATION);
        bone->isTranslationAppended = record.HasFlag(mmd::PMX_BONE_APPEND_TRANSLATION);
        bone->appendParent = record.appendParent;
        bone->appendRatio = record.appendRatio;
        bone->isDeformedAfterPhysics = record.HasFlag(mmd::PMX_BONE_AFTER_PHYSICS);
        bone->hasLocalAxes = record.HasFlag(mmd::PMX_BONE_LOCAL_AXES);
        bone->localAxisX = geometry::Normalize(ToVector(record.localAxisX));
        bone->localAxisZ = geometry::Normalize(ToVector(record.localAxisZ));
        // Only records flagged as IK copy a target, loop count, step angle and links; UpdateBones
        // solves only for bones whose target IsValidBone accepts.
        if (record.HasFlag(mmd::PMX_BONE_IK)) {
            bone->ikTarget = record.ikTarget;
            bone->ikLoopCount = record.ikLoopCount;
            // The file's limit angle becomes the largest turn RotateLink gives a link in one step.
            bone->ikUnitAngle = record.ikLimitAngle;
            for (const mmd::SPMXIKLink& source : record.ikLinks) {
                bone->ikLinks.push_back({source.bone, source.isLimited, ToVector(source.lowerLimit),
                                         ToVector(source.upperLimit)});
            }
        }
        bones.push_back(std::move(bone));
    }
    return Build(std::move(bones));
}

bool CPolySkeleton::Build(std::vector<std::unique_ptr<CPolyBone>> bones)
{
    // Clearing first drops the previous skeleton even when this build is refused.
    Clear();
    if (bones.size() > kMaxBones) {
        return Fail("The model has " + std::to_string(bones.size()) + " bones; at most " +
                    std::to_string(kMaxBones) + " are supported.");
    }
    m_bones = std::move(bones);
    // Indices are rewritten to match positions, because the orders, morph ranges and working sets
    // all index by them.
    for (size_t i = 0; i < m_bones.size(); ++i) m_bones[i]->index = static_cast<int32_t>(i);
    // This runs before anything walks the parents, so every later walk up the parents ends at -1.
    if (!CheckHierarchy()) return false;
    // This runs before BuildIKWorkingSets, so dropped links add no bones to a working set.
    CleanIKLinks();
    BuildOrders();
    BuildHierarchyOrder();
    for (auto& bone : m_bones) {
        m_boneNames.push_back(bone->name);
        // The bind pose has no rotation, so undoing it is only a translation by minus the bind
        // position.
        bone->inverseBindMatrix = geometry::TranslationMatrix(bone->bindPosition * -1.0f);
        bone->localRotation = {};
        bone->localTranslation = {};
        bone->previousRotation = {};
    }
    m_morphRange.assign(m_bones.size(), {0, 0});
    BuildIKWorkingSets();
    // With identity rotations and zero translations, each chained matrix becomes a translation to
    // the bone's bind position. The skinning matrices therefore start as identity wherever no
    // extra rotation is set.
    UpdateWorldMatrices();
    return true;
}

// The bones whose matrices a solve reads: the IK bone, the target and every link with all
// their ancestors, in hierarchy order. Only these need fresh matrices while it runs; the
// others are recomputed with all bones after the bones are updated.
void CPolySkeleton::BuildIKWorkingSets()
{
    m_ikWorkingSets.assign(m_bones.size(), {});
    std::vector<uint8_t> isNeeded(m_bones.size());
    for (const auto& bone : m_bones) {
        if (!IsValidBone(bone->ikTarget)) continue;
        std::fill(isNeeded.begin(), isNeeded.end(), 0);
        // A walk stops at an already marked bone, because every marking walk runs up to a root, so
        // that bone's ancestors are marked already.
        auto markChain = [&](int32_t index) {
            for (; index != -1 && !isNeeded[index]; index = m_bones[index]->parent)
                isNeeded[index] = 1;
        };
        markChain(bone->index);
        markChain(bone->ikTarget);
        for (const SIKLink& link : bone->ikLinks) markChain(link.bone);
        std::vector<size_t>& positions = m_ikWorkingSets[bone->index];
        // Scanning the hierarchy order yields ascending positions with parents before children.
        // SolveIK's recomposition and UpdateWorkingSubtree's binary search both depend on that.
        for (size_t position = 0; position < m_hierarchyOrder.size(); ++position) {
            if (isNeeded[m_hierarchyOrder[position]]) positions.push_back(position);
        }
    }
}

// Every parent is -1 or a bone, and following parents always ends at a root.
bool CPolySkeleton::CheckHierarchy()
{
    for (const auto& bone : m_bones) {
        if (bone->parent != -1 && !IsValidBone(bone->parent)) {
            return Fail("Bone " + std::to_string(bone->index) + " names the parent " +
                        std::to_string(bone->parent) + ", which is not a bone of the model.");
        }
    }
    // Each walk marks its bones kOnPath; reaching -1 or a kDone bone ends it, while reaching a
    // kOnPath bone means the walk came back onto itself. For example, with bone 0 under 1 and bone
    // 1 under 0, the walk from 0 marks 0 and 1, returns to 0 and reports a loop at bone 0.
    enum : uint8_t { kUnseen, kOnPath, kDone };
    std::vector<uint8_t> state(m_bones.size(), kUnseen);
    std::vector<int32_t> path;
    for (size_t start = 0; start < m_bones.size(); ++start) {
        int32_t current = static_cast<int32_t>(start);
        path.clear();
        while (current != -1 && state[current] == kUnseen) {
            state[current] = kOnPath;
            path.push_back(current);
            current = m_bones[current]->parent;
        }
        if (current != -1 && state[current] == kOnPath) {
            return Fail("The parents of bone " + std::to_string(current) + " form a loop.");
        }
        for (int32_t index : path) state[index] = kDone;
    }
    return true;
}

// A link sitting on the target bone cannot turn the target; links naming no bone are dropped.
// The loop count is kept to what a model can sensibly ask for.
void CPolySkeleton::CleanIKLinks()
{
    for (auto& bone : m_bones) {
        // The clamp runs for every bone, before the target check, so negative counts become zero.
        bone->ikLoopCount = std::clamp(bone->ikLoopCount, 0, kMaxIKLoopCount);
        if (!IsValidBone(bone->ikTarget)) continue;
        SVector3 target = m_bones[bone->ikTarget]->bindPosition;
        auto& links = bone->ikLinks;
        // Only bind positions are compared: a link at the target's position cannot move it by
        // turning about itself.
        links.erase(std::remove_if(links.begin(), links.end(),
                                   [&](const SIKLink& link) {
                                       return !IsValidBone(link.bone) ||
                                              geometry::Distance(m_bones[link.bone]->bindPosition,
                                                                 target) < kIKLinkOnTargetDistance;
                                   }),
                    links.end());
    }
}

void CPolySkeleton::BuildOrders()
{
    for (auto& bone : m_bones) {
        (bone->isDeformedAfterPhysics ? m_afterPhysicsOrder : m_beforePhysicsOrder)
            .push_back(bone.get());
    }
    // Ties on layer fall back to the index, so the order is fully determined. Bones 3, 1 and 2 on
    // layers 0, 1 and 0 sort to 2, 3, 1.
    auto byLayer = [](const CPolyBone* a, const CPolyBone* b) {
        return a->deformLayer != b->deformLayer ? a->deformLayer < b->deformLayer
                                                : a->index < b->index;
    };
    std::sort(m_beforePhysicsOrder.begin(), m_beforePhysicsOrder.end(), byLayer);
    std::sort(m_afterPhysicsOrder.begin(), m_afterPhysicsOrder.end(), byLayer);
}

void CPolySkeleton::BuildHierarchyOrder()
{
    // Child lists follow bone index order, and so does the visit of siblings.
    m_children.assign(m_bones.size(), {});
    for (const auto& bone : m_bones) {
        if (bone->parent == -1) {
            m_roots.push_back(bone->index);
        } else {
            m_children[bone->parent].push_back(bone->index);
        }
    }
    // Depth first from the roots, without recursion: a chain may be as long as the model.
    m_hierarchyOrder.reserve(m_bones.size());
    m_subtreeEnd.assign(m_bones.size(), 0);
    m_hierarchyPosition.assign(m_bones.size(), 0);
    std::vector<std::pair<int32_t, size_t>> stack;  // bone, next child
    for (int32_t root : m_roots) {
        stack.push_back({root, 0});
        m_hierarchyPosition[root] = m_hierarchyOrder.size();
        m_hierarchyOrder.push_back(root);
        while (!stack.empty()) {
            // nextChild is advanced before the push below, because that push may reallocate the
            // stack and leave this reference dangling.
            auto& [bone, nextChild] = stack.back();
            if (nextChild < m_children[bone].size()) {
                int32_t child = m_children[bone][nextChild++];
                m_hierarchyPosition[child] = m_hierarchyOrder.size();
                m_hierarchyOrder.push_back(child);
                stack.push_back({child, 0});
            } else {
                // A bone's range ends when it is popped, once all its descendants are placed. Root
                // 0 with children 1 and 2, and bone 3 under 1, gives the order 0, 1, 3, 2 with
                // ends 4, 3, 3, 4 by position.
                m_subtreeEnd[m_hierarchyPosition[bone]] = m_hierarchyOrder.size();
                stack.pop_back();
            }
        }
    }
}

// This is a linear search by exact name; with duplicate names the lowest index wins.
CPolyBone* CPolySkeleton::FindBone(std::string_view name) const
{
    int32_t index = FindBoneIndex(name);
    return index >= 0 ? m_bones[index].get() : nullptr;
}

int32_t CPolySkeleton::FindBoneIndex(std::string_view name) const
{
    for (size_t i = 0; i < m_bones.size(); ++i) {
        if (m_bones[i]->name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

void CPolySkeleton::ApplyMotion(const CPolyMotion* motion, float loadScale)
{
    bool hasFrames = motion != nullptr && motion->HasFrames();
    for (auto& bone : m_bones) {
        // Pose-locked bones keep whatever local pose was set on them.
        if (bone->isPoseLocked) continue;
        SBonePose pose;
        if (hasFrames && motion->GetBoundBonePose(bone->index, pose)) {
            bone->localRotation = pose.rotation;
            // Motion translations are scaled like the bind positions; the bind offset itself lives
            // in offsetFromParent, so zero means the bind place.
            bone->localTranslation = pose.position * loadScale;
        } else {
            bone->localRotation = {};
            bone->localTranslation = {};
        }
    }
}

void CPolySkeleton::UpdatePose(const CPolyMotion* motion, float loadScale,
                               std::span<const SActiveBoneMorph> activeMorphs)
{
    // This is saved before the motion overwrites the rotations, so it holds the last step's final
    // local rotation, after append, morphs and IK.
    for (auto& bone : m_bones) bone->previousRotation = bone->localRotation;
    ApplyMotion(motion, loadScale);
    UpdateBones(m_beforePhysicsOrder, activeMorphs, motion);
    // The two orders run back to back here, with no physics step between them.
    UpdateBones(m_afterPhysicsOrder, activeMorphs, motion);
    UpdateWorldMatrices();
}

void CPolySkeleton::UpdateBones(const std::vector<CPolyBone*>& order,
                                std::span<const SActiveBoneMorph> activeMorphs,
                                const CPolyMotion* motion)
{
    // The table is rebuilt on every call and keeps only pointers, so the offsets in activeMorphs
    // must outlive this call.
    GatherMorphApplications(activeMorphs);
    for (CPolyBone* bone : order) {
        // The append reads the append parent's local rotation as it stands now. An append parent
        // earlier in the order has already received its append rotation and morphs; a later one
        // has not.
        ApplyAppendRotation(*bone);
        ApplyBoneMorphs(*bone);
        if (IsValidBone(bone->ikTarget) &&
            (motion == nullptr || motion->IsIKEnabled(bone->index))) {
            SolveIK(*bone);
        }
    }
}

// Groups the morphs' shares by bone, keeping for each bone the order of the morphs and of
// their offsets.
void CPolySkeleton::GatherMorphApplications(std::span<const SActiveBoneMorph> activeMorphs)
{
    m_morphApplications.clear();
    for (const SActiveBoneMorph& morph : activeMorphs) {
        for (const SBoneMorphOffset& offset : morph.offsets) {
            if (IsValidBone(offset.bone))
                m_morphApplications.push_back({offset.bone, morph.weight, &offset});
        }
    }
    std::fill(m_morphRange.begin(), m_morphRange.end(), std::pair<uint32_t, uint32_t>{0, 0});
    if (m_morphApplications.empty()) return;
    // The sort is stable, so each bone keeps the morphs in the given order and each morph's
    // offsets in their order; rotations compose in that order.
    std::stable_sort(
        m_morphApplications.begin(), m_morphApplications.end(),
        [](const SMorphApplication& a, const SMorphApplication& b) { return a.bone < b.bone; });
    // Sorted bones 2, 2, 5 give range[2] = {0, 2} and range[5] = {2, 3}. Other bones keep {0, 0}
    // and get no morphs.
    for (uint32_t i = 0; i < m_morphApplications.size(); ++i) {
        auto& range = m_morphRange[m_morphApplications[i].bone];
        // first equals second only while a range is untouched, since every hit leaves second above
        // first.
        if (range.first == range.second) range.first = i;
        range.second = i + 1;
    }
}

// The translation-append and local-append flags have no effect.
void CPolySkeleton::ApplyAppendRotation(CPolyBone& bone)
{
    if (!bone.isRotationAppended || !IsValidBone(bone.appendParent)) return;
    SQuaternion appended = m_bones[bone.appendParent]->localRotation;
    // A ratio other than 1 scales the parent's turn by slerping from identity, so 0.5 applies half
    // of it; the exact check skips the slerp at 1.
    if (bone.appendRatio != 1.0f) appended = geometry::Slerp({}, appended, bone.appendRatio);
    bone.localRotation = geometry::Multiply(appended, bone.localRotation);
}

void CPolySkeleton::ApplyBoneMorphs(CPolyBone& bone)
{
    auto [first, end] = m_morphRange[bone.index];
    // Each morph applies its rotation at its weight from the left, then adds its scaled
    // translation. With weight 0.5, a translation of (0, 2, 0) adds (0, 1, 0) times
    // kMetresPerModelUnit.
    for (uint32_t i = first; i < end; ++i) {
        const SMorphApplication& application = m_morphApplications[i];
        const SBoneMorphOffset& offset = *application.offset;
        SQuaternion turn = geometry::Slerp({}, offset.rotation, application.weight);
        bone.localRotation = geometry::Multiply(turn, bone.localRotation);
        // Bone morph translations are always taken in model units, whatever the load scale.
        bone.localTranslation =
            bone.localTranslation +
            offset.translation * (geometry::kMetresPerModelUnit * application.weight);
    }
}

// Cyclic coordinate descent: each link in turn is rotated so that the effector (the target
// bone) points at the goal (the IK bone's position).
void CPolySkeleton::SolveIK(CPolyBone& ikBone)
{
    const std::vector<size_t>& workingSet = m_ikWorkingSets[ikBone.index];
    // The working set is recomposed parent first from the current local poses, so effector, goal
    // and links reflect this frame's append rotations, morphs and earlier solves.
    for (size_t position : workingSet) {
        CPolyBone& bone = *m_bones[m_hierarchyOrder[position]];
        const SMatrix4* parentMatrix =
            bone.parent >= 0 ? &m_bones[bone.parent]->chainedMatrix : nullptr;
        ComposeBone(bone, bone.localRotation, bone.localTranslation, parentMatrix);
    }
    const CPolyBone& effector = *m_bones[ikBone.ikTarget];
    // The goal is read once and stays fixed through all rounds; a loop count of zero leaves only
    // the recomposition.
    SVector3 goal = ikBone.GetWorldPosition();
    for (int32_t round = 0; round < ikBone.ikLoopCount; ++round) {
        for (const SIKLink& link : ikBone.ikLinks) {
            SVector3 effectorPosition = effector.GetWorldPosition();
            // This is checked before each link, so a solve can end in the middle of a round.
            if (geometry::Distance(effectorPosition, goal) < kIKReachedDistance) return;
            // Only a turned link needs its working subtree recomposed before the next link reads
            // the effector.
            if (RotateLink(*m_bones[link.bone], link, effectorPosition, goal, ikBone.ikUnitAngle)) {
                UpdateWorkingSubtree(link.bone, workingSet);
            }
        }
    }
}

// The link's subtree as UpdateSubtree computes it, limited to the bones the solve reads.
void CPolySkeleton::UpdateWorkingSubtree(int32_t linkIndex, const std::vector<size_t>& workingSet)
{
    size_t first = m_hierarchyPosition[linkIndex];
    size_t end = m_subtreeEnd[first];
    CPolyBone& link = *m_bones[linkIndex];
    // The link chains to its parent's world matrix, extra rotation included, as UpdateSubtree
    // does; its descendants chain to chained matrices.
    ComposeBone(link, link.localRotation, link.localTranslation,
                link.parent >= 0 ? &m_bones[link.parent]->worldMatrix : nullptr);
    // upper_bound skips the link's own position and all before it. Because subtrees are contiguous
    // and the set ascends, the positions below end are exactly the working bones under the link,
    // and each of them has a parent.
    for (auto it = std::upper_bound(workingSet.begin(), workingSet.end(), first);
         it != workingSet.end() && *it < end; ++it) {
        CPolyBone& bone = *m_bones[m_hierarchyOrder[*it]];
        ComposeBone(bone, bone.localRotation, bone.localTranslation,
                    &m_bones[bone.parent]->chainedMatrix);
    }
}

bool CPolySkeleton::RotateLink(CPolyBone& link, const SIKLink& limits, const SVector3& effector,
                               const SVector3& goal, float unitAngle)
{
    // World matrices are rotations and translations only, so their fourth column is constant.
    SMatrix4 inverseWorld = geometry::InverseAffine(link.worldMatrix);
    // Both points go through the inverse world matrix, giving their directions from the link's
    // origin in its own frame, so delta is a local turn.
    SVector3 e = geometry::Normalize(geometry::TransformCoord(effector, inverseWorld));
    SVector3 g = geometry::Normalize(geometry::TransformCoord(goal, inverseWorld));
    float d = geometry::Dot(e, g);
    // Matching directions need no turn, and acos then receives only values in [-1, 1).
    if (d >= 1.0f) return false;
    float angle = std::acos(std::max(d, -1.0f));
    if (angle < kIKSmallestAngle) return false;
    SVector3 cross = geometry::Cross(e, g);
    // Opposite directions, or the effector or goal on the link itself, give no axis to turn
    // about; turning about a zero axis would scale the bone instead of rotating it.
    if (geometry::Length(cross) == 0.0f) return false;
    SQuaternion delta;
    // With a step limit, larger angles turn by exactly unitAngle about the normalized axis; a zero
    // or negative unit angle means no limit.
    if (unitAngle > 0.0f && angle > unitAngle) {
        delta = geometry::RotationAxis(geometry::Normalize(cross), unitAngle);
    } else {
        // For unit e and g, (e×g / s, s / 2) with s = sqrt(2 + 2d) is the unit quaternion turning
        // e onto g. For example, e = (1,0,0) and g = (0,1,0) give d = 0, s = √2 and delta (0, 0,
        // 0.707, 0.707), a 90° turn about z.
        float s = std::sqrt(2.0f + 2.0f * d);
        delta = {cross.x / s, cross.y / s, cross.z / s, s * 0.5f};
    }
    SQuaternion rotation = geometry::Multiply(link.localRotation, delta);
    // The limits apply to the whole new local rotation: it is split into XYZ Euler angles, each is
    // clamped between its bounds, and the rotation is rebuilt.
    if (limits.isLimited) {
        geometry::SEulerAngles angles =
            geometry::DecomposeEulerXYZ(geometry::RotationMatrix(rotation));
        angles.x = Clamp(angles.x, limits.lowerLimit.x, limits.upperLimit.x);
        angles.y = Clamp(angles.y, limits.lowerLimit.y, limits.upperLimit.y);
        angles.z = Clamp(angles.z, limits.lowerLimit.z, limits.upperLimit.z);
        rotation = geometry::QuaternionFromEulerXYZ(angles);
    }
    // This reports a change even when clamping left the rotation where it was.
    link.localRotation = rotation;
    return true;
}

// local = R(rotation) * T(offset + translation); chained = local * parent; world = R(extra) *
// chained.
void CPolySkeleton::ComposeBone(CPolyBone& bone, const SQuaternion& rotation,
                                const SVector3& translation, const SMatrix4* parentMatrix)
{
    geometry::ComposeAffine(rotation, bone.offsetFromParent + translation, parentMatrix,
                            bone.chainedMatrix);
    // The extra rotation changes only worldMatrix; children chain from chainedMatrix in
    // UpdateWorldMatrices, so it does not pass to them there.
    bone.worldMatrix = IsIdentity(bone.extraRotation)
                           ? bone.chainedMatrix
                           : geometry::MultiplyAffine(geometry::RotationMatrix(bone.extraRotation),
                                                      bone.chainedMatrix);
}

void CPolySkeleton::UpdateWorldMatrices()
{
    // The hierarchy order computes each parent's chained matrix before its children read it.
    for (int32_t index : m_hierarchyOrder) {
        CPolyBone& bone = *m_bones[index];
        const SMatrix4* parentMatrix =
            bone.parent >= 0 ? &m_bones[bone.parent]->chainedMatrix : nullptr;
        ComposeBone(bone, bone.localRotation, bone.localTranslation, parentMatrix);
    }
}

void CPolySkeleton::UpdateSubtreeFrom(int32_t boneIndex, const SMatrix4* parentMatrix)
{
    // Callers check the index. The range [first, m_subtreeEnd[first]) is the head followed by all
    // its descendants.
    size_t first = m_hierarchyPosition[boneIndex];
    CPolyBone& head = *m_bones[boneIndex];
    ComposeBone(head, head.localRotation, head.localTranslation, parentMatrix);
    for (size_t i = first + 1; i < m_subtreeEnd[first]; ++i) {
        CPolyBone& bone = *m_bones[m_hierarchyOrder[i]];
        ComposeBone(bone, bone.localRotation, bone.localTranslation,
                    &m_bones[bone.parent]->chainedMatrix);
    }
}

void CPolySkeleton::UpdateSubtree(int32_t boneIndex)
{
    if (!IsValidBone(boneIndex)) return;
    int32_t parent = m_bones[boneIndex]->parent;
    // Unlike UpdateWorldMatrices, the head chains to the parent's world matrix, so the parent's
    // extra rotation reaches the whole subtree.
    UpdateSubtreeFrom(boneIndex, parent >= 0 ? &m_bones[parent]->worldMatrix : nullptr);
}

void CPolySkeleton::UpdateSubtreeWithoutParentExtra(int32_t boneIndex)
{
    if (!IsValidBone(boneIndex)) return;
    int32_t parent = m_bones[boneIndex]->parent;
    if (parent < 0) {
        UpdateSubtreeFrom(boneIndex, nullptr);
        return;
    }
    const CPolyBone& parentBone = *m_bones[parent];
    // Since world = R(extra) * chained, the conjugate's rotation gives back the parent's chained
    // matrix up to rounding.
    SMatrix4 withoutExtra = geometry::MultiplyAffine(
        geometry::RotationMatrix(Conjugate(parentBone.extraRotation)), parentBone.worldMatrix);
    UpdateSubtreeFrom(boneIndex, &withoutExtra);
}

void CPolySkeleton::StartMotionBlend()
{
    for (auto& bone : m_bones) {
        bone->blendStartRotation = bone->localRotation;
        bone->blendStartTranslation = bone->localTranslation;
    }
    m_isBlending = true;
    m_blendElapsed = 0.0f;
}

void CPolySkeleton::AdvanceMotionBlend(float milliseconds)
{
    if (!m_isBlending) return;
    m_blendElapsed += milliseconds;
    // The negated comparison also ends the blend on a NaN. No blend is applied at the end, so the
    // matrices UpdatePose just wrote stand: with 200 ms steps, t is 0.4 and then 0.8, and the
    // blend stops at 600 ms.
    if (!(m_blendElapsed < kMotionBlendMilliseconds)) {
        m_isBlending = false;
        return;
    }
    ApplyBlend(m_blendElapsed / kMotionBlendMilliseconds);
}

// The bones' own pose stays as the motion left it; only the matrices show the blend.
void CPolySkeleton::ApplyBlend(float t)
{
    // The bones go parent first, with each pose interpolated by t: rotations by slerp,
    // translations linearly.
    for (int32_t index : m_hierarchyOrder) {
        CPolyBone& bone = *m_bones[index];
        SQuaternion rotation = geometry::Slerp(bone.blendStartRotation, bone.localRotation, t);
        SVector3 translation =
            bone.blendStartTranslation + (bone.localTranslation - bone.blendStartTranslation) * t;
        const SMatrix4* parentMatrix =
            bone.parent >= 0 ? &m_bones[bone.parent]->chainedMatrix : nullptr;
        ComposeBone(bone, rotation, translation, parentMatrix);
    }
}

namespace {

// The first three columns of inverse bind * world, each as a row of four: the same products and
// sums as geometry::Multiply, a row of the product at a time.
void WriteSkinningEntry(const SMatrix4& inverseBind, const SMatrix4& world, float* entry)
{
#if defined(__SSE2__)
    const __m128 w0 = _mm_loadu_ps(world.m[0]);
    const __m128 w1 = _mm_loadu_ps(world.m[1]);
    const __m128 w2 = _mm_loadu_ps(world.m[2]);
    const __m128 w3 = _mm_loadu_ps(world.m[3]);
    __m128 rows[4];
    for (int i = 0; i < 4; ++i) {
        const float* a = inverseBind.m[i];
        // Row i of the product is a[0] times world row 0 plus a[1] times world row 1 and so on,
        // built by broadcasting each element of inverseBind.
        rows[i] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(a[0]), w0),
                                                   _mm_mul_ps(_mm_set1_ps(a[1]), w1)),
                                        _mm_mul_ps(_mm_set1_ps(a[2]), w2)),
                             _mm_mul_ps(_mm_set1_ps(a[3]), w3));
    }
    // Transposing turns the product's columns into rows, so its first three columns are stored as
    // the entry's three rows of four.
    _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
    for (int column = 0; column < 3; ++column) _mm_storeu_ps(entry + column * 4, rows[column]);
#else
    SMatrix4 skin = geometry::Multiply(inverseBind, world);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 4; ++row) entry[column * 4 + row] = skin.m[row][column];
    }
#endif
}

}  // namespace

void CPolySkeleton::WriteSkinningPalette(std::span<float> palette) const
{
    // A palette shorter than kPaletteFloats gets nothing written.
    if (palette.size() < kPaletteFloats) return;
    for (size_t i = 0; i < kMaxBones; ++i) {
        float* entry = palette.data() + i * kPaletteFloatsPerBone;
        // All kMaxBones entries are written, so entries beyond the bone count hold identity rather
        // than earlier contents.
        if (i >= m_bones.size()) {
            static constexpr float kIdentityRows[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
            std::copy(std::begin(kIdentityRows), std::end(kIdentityRows), entry);
            continue;
        }
        const CPolyBone& bone = *m_bones[i];
        WriteSkinningEntry(bone.inverseBindMatrix, bone.worldMatrix, entry);
    }
}
