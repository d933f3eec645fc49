// A model's bones with their hierarchy and evaluation order: turns a motion pose, append
// rotations, bone morphs and inverse kinematics into world matrices and the skinning palette.
#pragma once

#include "foundation/MathTypes.h"
#include "model/PolyBone.h"

#include "mmd/PMXData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CPolyMotion;

// One bone's share of a bone morph: translation in PMX units, rotation at full weight.
struct SBoneMorphOffset {
    int32_t bone = -1;
    geometry::SVector3 translation;
    geometry::SQuaternion rotation;
};

// A bone morph applied this frame with its weight; the offsets belong to the caller.
struct SActiveBoneMorph {
    float weight = 0.0f;
    std::span<const SBoneMorphOffset> offsets;
};

class CPolySkeleton {
public:
    // The palette the renderer receives has room for this many bones.
    static constexpr size_t kMaxBones = 1024;
    static constexpr size_t kPaletteFloatsPerBone = 12;
    static constexpr size_t kPaletteFloats = kMaxBones * kPaletteFloatsPerBone;
    // Damaged files may ask for billions of IK rounds; real models use up to a few hundred.
    static constexpr int32_t kMaxIKLoopCount = 256;
    static constexpr float kMotionBlendMilliseconds = 500.0f;

    CPolySkeleton() = default;
    virtual ~CPolySkeleton() = default;
    CPolySkeleton(const CPolySkeleton&) = delete;
    CPolySkeleton& operator=(const CPolySkeleton&) = delete;

    // Makes the bones of a model file, positions times the load scale, and builds from them.
    bool BuildFromPMX(const std::vector<mmd::SPMXBone>& records, float loadScale);
    // Takes the bones, cleans the IK links, makes the evaluation orders, roots and child lists
    // and puts every bone in its bind pose. Refused (false, the skeleton left empty) for more
    // bones than the palette holds or for a broken hierarchy.
    bool Build(std::vector<std::unique_ptr<CPolyBone>> bones);
    void Clear();

    CPolyBone* FindBone(std::string_view name) const;
    int32_t FindBoneIndex(std::string_view name) const;

    // Local rotation and translation of every bone that is not pose-locked from the motion at
    // its current frame; identity and zero where the motion has nothing for the bone.
    void ApplyMotion(const CPolyMotion* motion, float loadScale);
    // Per bone in `order`: append rotation, bone morphs and IK. The world matrices are only
    // partly current afterwards; UpdateWorldMatrices completes them.
    void UpdateBones(const std::vector<CPolyBone*>& order,
                     std::span<const SActiveBoneMorph> activeMorphs, const CPolyMotion* motion);
    void UpdateWorldMatrices();
    // One bone and its descendants, chained to the parent's world matrix.
    void UpdateSubtree(int32_t boneIndex);
    // The same, chained to the parent's world matrix without the parent's extra rotation.
    void UpdateSubtreeWithoutParentExtra(int32_t boneIndex);

    // One animation step of the bones: previous rotations, motion, both bone orders and world
    // matrices.
    void UpdatePose(const CPolyMotion* motion, float loadScale,
                    std::span<const SActiveBoneMorph> activeMorphs);

    // Remembers the current pose and fades from it to the following poses over 500 ms.
    void StartMotionBlend();
    // Called after each UpdatePose with the step's milliseconds.
    void AdvanceMotionBlend(float milliseconds);
    bool IsBlending() const { return m_isBlending; }

    // Per bone in PMX order the transposed first three columns of inverse bind * world; the
    // rest of the 1024 entries identity rows. `palette` holds kPaletteFloats floats.
    void WriteSkinningPalette(std::span<float> palette) const;

    size_t GetBoneCount() const { return m_bones.size(); }
    CPolyBone& GetBone(size_t index) { return *m_bones[index]; }
    const CPolyBone& GetBone(size_t index) const { return *m_bones[index]; }
    // Bone names in PMX order, as motions bind to them.
    const std::vector<std::string>& GetBoneNames() const { return m_boneNames; }
    const std::vector<CPolyBone*>& GetBeforePhysicsOrder() const { return m_beforePhysicsOrder; }
    const std::vector<CPolyBone*>& GetAfterPhysicsOrder() const { return m_afterPhysicsOrder; }
    const std::vector<int32_t>& GetRoots() const { return m_roots; }
    const std::vector<int32_t>& GetChildren(size_t index) const { return m_children[index]; }
    const std::string& GetError() const { return m_error; }

private:
    struct SMorphApplication {
        int32_t bone;
        float weight;
        const SBoneMorphOffset* offset;
    };

    bool CheckHierarchy();
    void CleanIKLinks();
    void BuildOrders();
    void BuildHierarchyOrder();
    void BuildIKWorkingSets();
    bool Fail(std::string message);

    bool IsValidBone(int32_t index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_bones.size();
    }
    void ComposeBone(CPolyBone& bone, const geometry::SQuaternion& rotation,
                     const geometry::SVector3& translation, const geometry::SMatrix4* parentMatrix);
    void UpdateSubtreeFrom(int32_t boneIndex, const geometry::SMatrix4* parentMatrix);
    void GatherMorphApplications(std::span<const SActiveBoneMorph> activeMorphs);
    void ApplyAppendRotation(CPolyBone& bone);
    void ApplyBoneMorphs(CPolyBone& bone);
    void SolveIK(CPolyBone& ikBone);
    // Turns the link towards the goal; false when it stays as it was.
    bool RotateLink(CPolyBone& link, const SIKLink& limits, const geometry::SVector3& effector,
                    const geometry::SVector3& goal, float unitAngle);
    void UpdateWorkingSubtree(int32_t linkIndex, const std::vector<size_t>& workingSet);
    void ApplyBlend(float t);

    std::vector<std::unique_ptr<CPolyBone>> m_bones;
    std::vector<std::string> m_boneNames;
    std::vector<CPolyBone*> m_beforePhysicsOrder;
    std::vector<CPolyBone*> m_afterPhysicsOrder;
    std::vector<int32_t> m_roots;
    std::vector<std::vector<int32_t>> m_children;
    // Parents before children, each subtree contiguous: bone m_hierarchyOrder[i] heads the
    // range [i, m_subtreeEnd[i]).
    std::vector<int32_t> m_hierarchyOrder;
    std::vector<size_t> m_subtreeEnd;
    std::vector<size_t> m_hierarchyPosition;  // by bone index
    // Per IK bone the hierarchy positions of the bones its solve reads, ascending.
    std::vector<std::vector<size_t>> m_ikWorkingSets;
    // Bone morph shares of this frame, grouped by bone; m_morphRange[bone] = first, end.
    std::vector<SMorphApplication> m_morphApplications;
    std::vector<std::pair<uint32_t, uint32_t>> m_morphRange;
    bool m_isBlending = false;
    float m_blendElapsed = 0.0f;
    std::string m_error;
};
