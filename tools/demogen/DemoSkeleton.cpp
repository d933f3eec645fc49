/*
 * Builds a PMX bone list in a fixed order: trunk, legs, leg IK, arms with fingers, twin hair
 * chains, then the skirt. Add appends a record to m_bones and returns its index. Each parent is
 * resolved by name through Find at that moment, so a parent must be added before its children.
 * Each tail is either linked to another bone by LinkTail or given as an offset by SetTailOffset,
 * whichever is called last. The IK bones and the hair and skirt chains are also recorded as index
 * lists. The right side is the left side's layout with x negated.
 */
#include "DemoSkeleton.h"

#include <cmath>
#include <numbers>

using geometry::SVector3;

namespace {

// Every bone gets these flags; MOVABLE and IK are added per bone through extraFlags.
constexpr uint16_t kBasicFlags =
    mmd::PMX_BONE_ROTATABLE | mmd::PMX_BONE_VISIBLE | mmd::PMX_BONE_OPERABLE;
// Degrees to radians, used for the knee limits.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// Finger name stems from the thumb side (front, -z) to the little finger.
constexpr const char* kFingerNames[] = {"人指", "中指", "薬指", "小指"};
// Full-width digits appended to a finger stem to name its three segments in order.
constexpr const char* kDigits[] = {"１", "２", "３"};

// Side +1 keeps x and -1 negates it, e.g. {0.95, 9.7, 0} on side -1 becomes {-0.95, 9.7, 0}.
SVector3 Mirror(const SVector3& v, int side)
{
    return {v.x * static_cast<float>(side), v.y, v.z};
}

}  // namespace

// The order matters: legs, arms, hair and skirt hang from trunk bones found by name, and AddLegIK
// looks up and reads the leg bones, so it must follow AddLeg.
CDemoSkeleton::CDemoSkeleton()
{
    AddTrunk();
    AddLeg(1);
    AddLeg(-1);
    AddLegIK(1);
    AddLegIK(-1);
    AddArm(1);
    AddArm(-1);
    AddHair(1);
    AddHair(-1);
    AddSkirt();
}

std::string CDemoSkeleton::SideName(int side)
{
    // Any positive side is left; zero and negative sides both give right.
    return side > 0 ? "左" : "右";
}

int32_t CDemoSkeleton::Find(std::string_view name) const
{
    // Linear search; if two bones share a name, the first one added wins.
    for (size_t i = 0; i < m_bones.size(); ++i) {
        if (m_bones[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

SVector3 CDemoSkeleton::GetPosition(int32_t bone) const
{
    // An index of -1 from Find becomes SIZE_MAX through the cast, so at() throws std::out_of_range
    // instead of reading past the end.
    const float* p = m_bones.at(static_cast<size_t>(bone)).position;
    return {p[0], p[1], p[2]};
}

SVector3 CDemoSkeleton::GetTailPosition(int32_t bone) const
{
    const mmd::SPMXBone& record = m_bones.at(static_cast<size_t>(bone));
    if (record.HasFlag(mmd::PMX_BONE_TAIL_IS_BONE)) {
        // A linked bone with a negative tail index gets its own position, which is a zero-length
        // tail.
        return record.tailBone >= 0 ? GetPosition(record.tailBone) : GetPosition(bone);
    }
    return GetPosition(bone) +
           SVector3{record.tailOffset[0], record.tailOffset[1], record.tailOffset[2]};
}

int32_t CDemoSkeleton::Add(std::string_view name, const SVector3& position, std::string_view parent,
                           uint16_t extraFlags)
{
    mmd::SPMXBone bone;
    bone.name = std::string(name);
    bone.position[0] = position.x;
    bone.position[1] = position.y;
    bone.position[2] = position.z;
    // An empty parent makes a root. A name that has not been added yet also yields -1 through
    // Find.
    bone.parent = parent.empty() ? -1 : Find(parent);
    bone.flags = kBasicFlags | extraFlags;
    m_bones.push_back(bone);
    // Indices are returned rather than references because a later push_back may reallocate
    // m_bones; bones are never removed, so indices stay valid.
    return static_cast<int32_t>(m_bones.size() - 1);
}

void CDemoSkeleton::LinkTail(int32_t bone, int32_t tail)
{
    m_bones[static_cast<size_t>(bone)].flags |= mmd::PMX_BONE_TAIL_IS_BONE;
    m_bones[static_cast<size_t>(bone)].tailBone = tail;
}

void CDemoSkeleton::SetTailOffset(int32_t bone, const SVector3& offset)
{
    mmd::SPMXBone& record = m_bones[static_cast<size_t>(bone)];
    // Clearing the tail-is-bone flag makes the offset take effect, so an offset set after LinkTail
    // overrides the link.
    record.flags &= static_cast<uint16_t>(~mmd::PMX_BONE_TAIL_IS_BONE);
    record.tailOffset[0] = offset.x;
    record.tailOffset[1] = offset.y;
    record.tailOffset[2] = offset.z;
}

void CDemoSkeleton::AddTrunk()
{
    // Only the root and the centre are movable among the trunk bones.
    int32_t root = Add("全ての親", {0.0f, 0.0f, 0.0f}, "", mmd::PMX_BONE_MOVABLE);
    int32_t centre = Add("センター", {0.0f, 8.0f, 0.0f}, "全ての親", mmd::PMX_BONE_MOVABLE);
    LinkTail(root, centre);
    SetTailOffset(centre, {0.0f, -1.0f, 0.0f});
    int32_t upper = Add("上半身", {0.0f, 10.2f, 0.0f}, "センター");
    int32_t upper2 = Add("上半身2", {0.0f, 11.8f, 0.0f}, "上半身");
    int32_t neck = Add("首", {0.0f, 14.3f, 0.0f}, "上半身2");
    int32_t head = Add("頭", {0.0f, 15.2f, 0.0f}, "首");
    LinkTail(upper, upper2);
    LinkTail(upper2, neck);
    LinkTail(neck, head);
    SetTailOffset(head, {0.0f, 2.0f, 0.0f});
    // The lower body starts at the same height as the upper body and points down 1.6 units towards
    // the hips.
    int32_t lower = Add("下半身", {0.0f, 10.2f, 0.0f}, "センター");
    SetTailOffset(lower, {0.0f, -1.6f, 0.0f});
}

void CDemoSkeleton::AddLeg(int side)
{
    const std::string s = SideName(side);
    // The knee sits 0.15 in front (-z) of the thigh and ankle line; the toe reaches 1.25 forward
    // at almost floor height.
    int32_t thigh = Add(s + "足", Mirror({0.95f, 9.7f, 0.0f}, side), "下半身");
    int32_t knee = Add(s + "ひざ", Mirror({0.95f, 5.4f, -0.15f}, side), s + "足");
    int32_t ankle = Add(s + "足首", Mirror({0.95f, 1.1f, 0.05f}, side), s + "ひざ");
    int32_t toe = Add(s + "つま先", Mirror({0.95f, 0.15f, -1.25f}, side), s + "足首");
    LinkTail(thigh, knee);
    LinkTail(knee, ankle);
    LinkTail(ankle, toe);
    SetTailOffset(toe, {0.0f, 0.0f, -0.5f});
}

void CDemoSkeleton::AddLegIK(int side)
{
    const std::string s = SideName(side);
    const int32_t ankle = Find(s + "足首");
    const int32_t toe = Find(s + "つま先");

    // The foot IK is placed on the ankle but hangs from the root, not the centre, so it stays put
    // when the body moves.
    int32_t footIK =
        Add(s + "足ＩＫ", GetPosition(ankle), "全ての親", mmd::PMX_BONE_MOVABLE | mmd::PMX_BONE_IK);
    // This reference is valid only until the next Add; it is used up before the toe IK is
    // appended.
    mmd::SPMXBone& foot = m_bones[static_cast<size_t>(footIK)];
    SetTailOffset(footIK, {0.0f, 0.0f, 1.5f});
    foot.ikTarget = ankle;
    foot.ikLoopCount = 40;
    foot.ikLimitAngle = 2.0f;
    // The knee only bends backwards: about its x axis, from straight to fully folded.
    mmd::SPMXIKLink kneeLink;
    kneeLink.bone = Find(s + "ひざ");
    kneeLink.isLimited = true;
    // In radians this is -π (about -3.1416) up to about -0.0087, so the knee can fold fully but
    // never reaches fully straight.
    kneeLink.lowerLimit[0] = -180.0f * kDegree;
    kneeLink.upperLimit[0] = -0.5f * kDegree;
    mmd::SPMXIKLink thighLink;
    thighLink.bone = Find(s + "足");
    // The links are listed from the target outward: knee first, then thigh.
    foot.ikLinks = {kneeLink, thighLink};
    m_ikBones.push_back(footIK);

    // The toe IK hangs from the foot IK, so it moves along with it; its single link rotates the
    // ankle.
    int32_t toeIK = Add(s + "つま先ＩＫ", GetPosition(toe), s + "足ＩＫ",
                        mmd::PMX_BONE_MOVABLE | mmd::PMX_BONE_IK);
    mmd::SPMXBone& toeRecord = m_bones[static_cast<size_t>(toeIK)];
    SetTailOffset(toeIK, {0.0f, -1.0f, 0.0f});
    toeRecord.ikTarget = toe;
    toeRecord.ikLoopCount = 3;
    toeRecord.ikLimitAngle = 4.0f;
    mmd::SPMXIKLink ankleLink;
    ankleLink.bone = ankle;
    toeRecord.ikLinks = {ankleLink};
    m_ikBones.push_back(toeIK);
}

void CDemoSkeleton::AddArm(int side)
{
    const std::string s = SideName(side);
    // This is a unit vector, about (0.765, -0.644, 0) on the left side, with x negated on the
    // right.
    const SVector3 down = Mirror({std::cos(kArmDroop), -std::sin(kArmDroop), 0.0f}, side);
    const SVector3 shoulder = Mirror({0.35f, 14.0f, 0.1f}, side);
    const SVector3 arm = Mirror({1.45f, 13.75f, 0.15f}, side);
    // On the left the elbow is about (1.45 + 2.29, 13.75 - 1.93, 0.15) = (3.74, 11.82, 0.15), and
    // the wrist is 2.7 further along the same line.
    const SVector3 elbow = arm + down * 3.0f;
    const SVector3 wrist = elbow + down * 2.7f;

    int32_t shoulderBone = Add(s + "肩", shoulder, "上半身2");
    int32_t armBone = Add(s + "腕", arm, s + "肩");
    // The twist bones sit inside their segments: 1.6 of the 3 units of the upper arm and 1.35 of
    // the 2.7 units of the forearm. They are parents in the chain but not tail targets, so they
    // get short offset tails instead.
    int32_t armTwist = Add(s + "腕捩", arm + down * 1.6f, s + "腕");
    int32_t elbowBone = Add(s + "ひじ", elbow, s + "腕捩");
    int32_t handTwist = Add(s + "手捩", elbow + down * 1.35f, s + "ひじ");
    int32_t wristBone = Add(s + "手首", wrist, s + "手捩");
    LinkTail(shoulderBone, armBone);
    LinkTail(armBone, elbowBone);
    SetTailOffset(armTwist, down * 0.5f);
    LinkTail(elbowBone, wristBone);
    SetTailOffset(handTwist, down * 0.5f);
    SetTailOffset(wristBone, down * 1.0f);
    AddFingers(side);
}

void CDemoSkeleton::AddFingers(int side)
{
    const std::string s = SideName(side);
    const SVector3 down = Mirror({std::cos(kArmDroop), -std::sin(kArmDroop), 0.0f}, side);
    // The wrist is found by name, so this must run after AddArm has added it.
    const SVector3 wrist = GetPosition(s + "手首");
    const float lengths[3] = {0.45f, 0.35f, 0.30f};
    const float spread[4] = {-0.30f, -0.10f, 0.10f, 0.28f};
    for (int finger = 0; finger < 4; ++finger) {
        // Each finger starts 1 unit past the wrist, spread along z from -0.30 (front) to 0.28.
        SVector3 joint = wrist + down * 1.0f + SVector3{0.0f, 0.0f, spread[finger]};
        std::string parent = s + "手首";
        int32_t previous = -1;
        // Joints fall at 0, 0.45 and 0.80 along the arm direction, and the last tail adds 0.30, so
        // the fingertip ends 1.10 past the finger's base.
        for (int segment = 0; segment < 3; ++segment) {
            std::string name = s + kFingerNames[finger] + kDigits[segment];
            int32_t bone = Add(name, joint, parent);
            if (previous >= 0) LinkTail(previous, bone);
            previous = bone;
            parent = name;
            joint = joint + down * lengths[segment];
        }
        SetTailOffset(previous, down * lengths[2]);
    }
    // The thumb starts at the front of the palm and points forward and down the arm.
    const SVector3 thumbDirection = geometry::Normalize(down + SVector3{0.0f, 0.0f, -0.9f});
    SVector3 thumbRoot = wrist + down * 0.3f + SVector3{0.0f, 0.0f, -0.25f};
    int32_t thumb1 = Add(s + "親指１", thumbRoot, s + "手首");
    int32_t thumb2 = Add(s + "親指２", thumbRoot + thumbDirection * 0.5f, s + "親指１");
    LinkTail(thumb1, thumb2);
    SetTailOffset(thumb2, thumbDirection * 0.4f);
}

void CDemoSkeleton::AddHair(int side)
{
    const std::string s = SideName(side);
    // Twin tails tied high at the sides of the head, hanging down and a little out and back.
    const SVector3 direction = geometry::Normalize(Mirror({0.22f, -1.0f, 0.18f}, side));
    // The root sits well above the head bone at 15.2 and 2.75 out to the side.
    SVector3 joint = Mirror({2.75f, 17.6f, 0.6f}, side);
    std::vector<int32_t> chain;
    std::string parent = "頭";
    // With four bones 1.5 apart and a last tail of 1.5, the chain's joints are at 0, 1.5, 3 and
    // 4.5, and the tip ends 6 units along `direction`.
    for (int k = 0; k < kHairChainLength; ++k) {
        std::string name = s + "髪" + std::to_string(k + 1);
        int32_t bone = Add(name, joint, parent);
        if (!chain.empty()) LinkTail(chain.back(), bone);
        chain.push_back(bone);
        parent = name;
        joint = joint + direction * 1.5f;
    }
    SetTailOffset(chain.back(), direction * 1.5f);
    m_hairChains.push_back(chain);
}

void CDemoSkeleton::AddSkirt()
{
    // Chains around the hips, starting at the waist band and flaring out and down.
    constexpr float kTopRadius = 2.05f;
    constexpr float kTopHeight = 10.0f;
    constexpr float kFlare = 0.42f;
    constexpr float kDrop = 1.25f;
    for (int chainIndex = 0; chainIndex < kSkirtChainCount; ++chainIndex) {
        // The half-step offset places chain 0 at 18°, then 54° and so on, so no chain lies exactly
        // at the front (-z, angle 0) or the back (180°).
        float angle = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(chainIndex) + 0.5f) /
                      static_cast<float>(kSkirtChainCount);
        SVector3 outward{std::sin(angle), 0.0f, -std::cos(angle)};
        std::vector<int32_t> chain;
        std::string parent = "下半身";
        for (int level = 0; level < kSkirtChainLength; ++level) {
            // Level 2 of a chain, for example, lies at radius 2.05 + 0.84 = 2.89 and height 10 -
            // 2.5 = 7.5.
            float radius = kTopRadius + kFlare * static_cast<float>(level);
            SVector3 position = outward * radius;
            // outward has y = 0, so the height is set separately after scaling.
            position.y = kTopHeight - kDrop * static_cast<float>(level);
            std::string name =
                "スカート" + std::to_string(chainIndex + 1) + "_" + std::to_string(level + 1);
            int32_t bone = Add(name, position, parent);
            if (!chain.empty()) LinkTail(chain.back(), bone);
            chain.push_back(bone);
            parent = name;
        }
        // The tip's tail carries the same step onward, one more flare outward and one drop down.
        SetTailOffset(chain.back(), outward * kFlare + SVector3{0.0f, -kDrop, 0.0f});
        m_skirtChains.push_back(chain);
    }
}
