/*
 * Holds the player body's keys with their defaults and writes the arm limits into a skeleton.
 * Reset builds each side's wrist, finger and limit names by putting that side's prefix in front of
 * shared tables. Read starts from those defaults and lets each well-formed key overwrite its
 * field. ApplyUserLimits turns the limits into radians on the bones it finds. Per-side flags in
 * Read make the first valid limit key of a side drop all of that side's default limits.
 */
#include "character/PlayerBodySetting.h"

#include "model/PolySkeleton.h"

#include "foundation/NumberText.h"

#include <numbers>
#include <string_view>

namespace {

constexpr std::string_view kLeft = "\x8D\xB6";   // 左
constexpr std::string_view kRight = "\x89\x45";  // 右
constexpr std::string_view kHead = "\x93\xAA";   // 頭

// 親指, 人指, 中指, 薬指, 小指
constexpr std::string_view kFingers[5] = {"\x90\x65\x8E\x77", "\x90\x6C\x8E\x77",
                                          "\x92\x86\x8E\x77", "\x96\xF2\x8E\x77",
                                          "\x8F\xAC\x8E\x77"};
// Full-width 1, 2, 3.
constexpr std::string_view kJointNumbers[3] = {"\x82\x50", "\x82\x51", "\x82\x52"};
constexpr std::string_view kWrist = "\x8E\xE8\x8E\xF1";  // 手首

// Bone names here lack the side prefix, which ResetSide adds; the limits are degrees per axis.
struct SDefaultLimit {
    std::string_view bone;
    float lower[3];
    float upper[3];
};
// 手首, 手捩, ひじ, 腕捩, 腕, 肩C, 肩
constexpr SDefaultLimit kDefaultLimits[] = {
    {"\x8E\xE8\x8E\xF1", {-90, -20, -45}, {90, 20, 90}}, {"\x8E\xE8\x9D\x80", {0, 0, 0}, {0, 0, 0}},
    {"\x82\xD0\x82\xB6", {-10, 0, 0}, {10, 150, 0}},     {"\x98\x72\x9D\x80", {0, 0, 0}, {0, 0, 0}},
    {"\x98\x72", {-20, -30, -45}, {20, 135, 45}},        {"\x8C\xA8\x43", {0, 0, 0}, {0, 0, 0}},
    {"\x8C\xA8", {-5, -10, -10}, {5, 10, 30}},
};

void ResetSide(SPlayerArmSetting& side, std::string_view prefix)
{
    std::string p(prefix);
    side.wristBoneName = p + std::string(kWrist);
    side.linkCount = 6;
    side.fingerBoneNames[0].clear();  // the thumb's first joint is left alone
    for (size_t i = 1; i < SPlayerArmSetting::kFingerBoneCount; ++i) {
        // Entry i belongs to finger i / 3; the thumb's joints 1 and 2 are entries 1 and 2.
        size_t finger = i / 3;
        // Entry 0 stays empty. Entry 1 takes the first joint number and entry 2 the second. From
        // entry 3 on, i % 3 walks the three joints, so entry 5 is finger 1's third joint and entry
        // 14 is finger 4's third joint.
        size_t joint = i < 3 ? i - 1 : i % 3;
        side.fingerBoneNames[i] =
            p + std::string(kFingers[finger]) + std::string(kJointNumbers[joint]);
    }
    // Each of the seven default limits is copied with the prefix, so both sides start with the
    // same values.
    side.limits.clear();
    for (const SDefaultLimit& limit : kDefaultLimits) {
        side.limits.push_back({p + std::string(limit.bone),
                               {limit.lower[0], limit.lower[1], limit.lower[2]},
                               {limit.upper[0], limit.upper[1], limit.upper[2]}});
    }
}

}  // namespace

CPlayerBodySetting::CPlayerBodySetting()
{
    Reset();
}

void CPlayerBodySetting::Reset()
{
    headBoneName = std::string(kHead);
    eyePosition = {0.0f, 17.83f, -0.86f};
    ResetSide(left, kLeft);
    ResetSide(right, kRight);
}

bool CPlayerBodySetting::Read(const std::vector<SettingEntry>& keys)
{
    Reset();
    // The flags start false on every Read, so only limit keys from this call can replace the
    // defaults.
    bool hasLeftLimits = false;
    bool hasRightLimits = false;
    for (const SettingEntry& entry : keys) ReadEntry(entry, hasLeftLimits, hasRightLimits);
    return true;
}

void CPlayerBodySetting::ReadEntry(const SettingEntry& entry, bool& hasLeftLimits,
                                   bool& hasRightLimits)
{
    const std::string& key = entry.key;
    const std::vector<std::string>& values = entry.values;
    const bool isLeft = key.starts_with("PlayerLeft");
    const bool isRight = key.starts_with("PlayerRight");
    SPlayerArmSetting* side = isLeft ? &left : isRight ? &right : nullptr;
    // 10 and 11 are the lengths of the two prefixes, so "PlayerLeftWristBoneName" leaves
    // "WristBoneName". Any other key leaves an empty rest.
    const std::string_view rest = std::string_view(key).substr(isLeft    ? 10
                                                               : isRight ? 11
                                                                         : key.size());

    if (key == "PlayerHeadBoneName") {
        if (!values.empty()) headBoneName = values[0];
    } else if (key == "PlayerEyePos") {
        geometry::SVector3 eye;
        // All three numbers must parse; otherwise the eye keeps its previous value.
        if (values.size() >= 3 && text::ParseFloat(values[0], eye.x) &&
            text::ParseFloat(values[1], eye.y) && text::ParseFloat(values[2], eye.z)) {
            eyePosition = eye;
        }
    } else if (side == nullptr) {
        // Any other key without a side prefix is ignored.
        return;
    } else if (rest == "WristBoneName") {
        if (!values.empty()) side->wristBoneName = values[0];
    } else if (rest == "ArmNumofBoneLink") {
        int32_t count = 0;
        // Any parsed integer is taken as it stands.
        if (!values.empty() && text::ParseInt(values[0], count)) side->linkCount = count;
    } else if (rest == "FingerBoneNameList") {
        // A list of any other length is dropped whole. Empty names in an accepted list are skipped
        // later by ApplySide.
        if (values.size() != SPlayerArmSetting::kFingerBoneCount) return;
        for (size_t i = 0; i < values.size(); ++i) side->fingerBoneNames[i] = values[i];
    } else if (rest == "ArmBoneIKLimit") {
        ReadLimitEntry(entry, *side, isLeft ? hasLeftLimits : hasRightLimits);
    }
}

void CPlayerBodySetting::ReadLimitEntry(const SettingEntry& entry, SPlayerArmSetting& side,
                                        bool& hasLimits)
{
    // Expects a bone name, then lower x, y, z and upper x, y, z in degrees. A wrong count or any
    // number that fails to parse drops the key without setting the flag.
    if (entry.values.size() != 7) return;
    float v[6];
    for (int i = 0; i < 6; ++i) {
        if (!text::ParseFloat(entry.values[i + 1], v[i])) return;
    }
    // The first key of a side replaces that side's defaults.
    if (!hasLimits) side.limits.clear();
    hasLimits = true;
    side.limits.push_back({entry.values[0], {v[0], v[1], v[2]}, {v[3], v[4], v[5]}});
}

void CPlayerBodySetting::ApplyUserLimits(CPolySkeleton& skeleton) const
{
    ApplySide(left, skeleton);
    ApplySide(right, skeleton);
}

void CPlayerBodySetting::ApplySide(const SPlayerArmSetting& side, CPolySkeleton& skeleton)
{
    // Limits apply in list order, so a bone listed twice ends with its last entry's values. Names
    // not in the skeleton are skipped.
    for (const SArmBoneLimit& limit : side.limits) {
        CPolyBone* bone = skeleton.FindBone(limit.bone);
        if (bone == nullptr) continue;
        bone->hasUserLimits = true;
        bone->userLowerLimit = limit.lower * kDegreesToRadians;
        bone->userUpperLimit = limit.upper * kDegreesToRadians;
    }
    constexpr float kPi = std::numbers::pi_v<float>;
    // Runs after the arm limits, so a finger bone that is also listed there ends up limited to −π
    // … π.
    for (const std::string& name : side.fingerBoneNames) {
        CPolyBone* bone = name.empty() ? nullptr : skeleton.FindBone(name);
        if (bone == nullptr) continue;
        bone->hasUserLimits = true;
        bone->userLowerLimit = {-kPi, -kPi, -kPi};
        bone->userUpperLimit = {kPi, kPi, kPi};
    }
}
