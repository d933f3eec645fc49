// The demo character's bones: an MMD-standard skeleton (centre, upper and lower body, neck,
// head, shoulders, arms with twist bones, hands with fingers, legs with foot and toe IK) and the
// hair and skirt chains that physics swings. Positions in PMX units, y up, facing -z.
#pragma once

#include "foundation/MathTypes.h"
#include "mmd/PMXData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDemoSkeleton {
public:
    static constexpr int kSkirtChainCount = 10;
    static constexpr int kSkirtChainLength = 3;
    static constexpr int kHairChainLength = 4;
    // The arms hang this far below the horizontal in the bind pose (radians).
    static constexpr float kArmDroop = 0.70f;

    CDemoSkeleton();
    virtual ~CDemoSkeleton() = default;

    const std::vector<mmd::SPMXBone>& GetBones() const { return m_bones; }
    // Bone names here and in the bone records are UTF-8. -1 for an unknown name.
    int32_t Find(std::string_view name) const;
    geometry::SVector3 GetPosition(int32_t bone) const;
    geometry::SVector3 GetPosition(std::string_view name) const { return GetPosition(Find(name)); }
    // Where a bone's tail ends: its tail bone's position or its position plus the tail offset.
    geometry::SVector3 GetTailPosition(int32_t bone) const;

    // Chains from root to tip; every bone of a chain carries a simulated body.
    const std::vector<std::vector<int32_t>>& GetSkirtChains() const { return m_skirtChains; }
    const std::vector<std::vector<int32_t>>& GetHairChains() const { return m_hairChains; }
    // The IK bones with the name of the bone each one moves.
    const std::vector<int32_t>& GetIKBones() const { return m_ikBones; }

    // "左" for side +1 (the character's left lies at +x), "右" for -1.
    static std::string SideName(int side);

private:
    int32_t Add(std::string_view name, const geometry::SVector3& position, std::string_view parent,
                uint16_t extraFlags = 0);
    void LinkTail(int32_t bone, int32_t tail);
    void SetTailOffset(int32_t bone, const geometry::SVector3& offset);
    void AddTrunk();
    void AddLeg(int side);
    void AddArm(int side);
    void AddFingers(int side);
    void AddHair(int side);
    void AddSkirt();
    void AddLegIK(int side);

    std::vector<mmd::SPMXBone> m_bones;
    std::vector<std::vector<int32_t>> m_skirtChains;
    std::vector<std::vector<int32_t>> m_hairChains;
    std::vector<int32_t> m_ikBones;
};
