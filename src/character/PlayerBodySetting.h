// The keys of a player body's ".player.txt": which bones are the head, wrists and fingers, where
// the eyes sit, how long each arm chain is and the rotation limits of the arm bones.
#pragma once

#include "foundation/MathTypes.h"

#include "foundation/SettingText.h"

#include <array>
#include <string>
#include <vector>

class CPolySkeleton;

// Limits of one arm bone, degrees.
struct SArmBoneLimit {
    std::string bone;
    geometry::SVector3 lower;
    geometry::SVector3 upper;
};

// One side's keys.
struct SPlayerArmSetting {
    static constexpr size_t kFingerBoneCount = 15;  // five fingers of three joints

    std::string wristBoneName;
    int linkCount = 6;
    // Thumb, index, middle, ring, little; three joints each. An empty name is left alone.
    std::array<std::string, kFingerBoneCount> fingerBoneNames;
    std::vector<SArmBoneLimit> limits;
};

class CPlayerBodySetting {
public:
    static constexpr float kDegreesToRadians = 0.017453294f;

    CPlayerBodySetting();
    virtual ~CPlayerBodySetting() = default;

    // Every field back to its default, then the keys in order. Keys that do not fit their
    // rules are ignored; reading never fails.
    bool Read(const std::vector<SettingEntry>& keys);
    void Reset();

    // Each limit entry whose bone exists limits that bone (radians); each named finger that
    // exists is limited to -pi ... pi on all axes.
    void ApplyUserLimits(CPolySkeleton& skeleton) const;

    std::string headBoneName;
    geometry::SVector3 eyePosition;  // PMX units
    SPlayerArmSetting left;
    SPlayerArmSetting right;

private:
    void ReadEntry(const SettingEntry& entry, bool& hasLeftLimits, bool& hasRightLimits);
    static void ReadLimitEntry(const SettingEntry& entry, SPlayerArmSetting& side, bool& hasLimits);
    static void ApplySide(const SPlayerArmSetting& side, CPolySkeleton& skeleton);
};
