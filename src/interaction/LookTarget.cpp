#include "interaction/LookTarget.h"

#include "interaction/InteractionNames.h"
#include "model/PolyBone.h"
#include "model/PolySkeleton.h"

#include <algorithm>
#include <cmath>

using geometry::SMatrix4;
using geometry::SQuaternion;
using geometry::SVector3;

namespace interaction {

namespace {

constexpr float kDegree = 0.017453292519943295f;
constexpr float kSmallestAimAngle = 1e-6f;
constexpr float kSmallestClampedLength = 1e-5f;

// The Euler angles of M = Ry(y) * Rx(x) * Rz(z) (row-vector matrices).
SVector3 DecomposeEulerYXZ(const SMatrix4& rotation)
{
    const auto& m = rotation.m;
    const float sineX = std::clamp(m[1][2], -1.0f, 1.0f);
    SVector3 angles{std::asin(sineX), 0.0f, 0.0f};
    if (sineX == 1.0f) {
        angles.y = std::atan2(m[0][1], m[0][0]);
    } else if (sineX == -1.0f) {
        angles.y = std::atan2(-m[0][1], m[0][0]);
    } else {
        angles.y = std::atan2(-m[0][2], m[2][2]);
        angles.z = std::atan2(-m[1][0], m[1][1]);
    }
    return angles;
}

SMatrix4 ComposeEulerYXZ(const SVector3& angles)
{
    return geometry::Multiply(geometry::Multiply(geometry::RotationYMatrix(angles.y),
                                                 geometry::RotationXMatrix(angles.x)),
                              geometry::RotationZMatrix(angles.z));
}

SVector3 ClampAngles(const SVector3& angles, const SAimLimits& limits)
{
    // Raised to the lower limit first, then lowered to the upper one.
    auto clamp = [](float value, float lower, float upper) {
        return std::min(std::max(value, lower), upper);
    };
    return {clamp(angles.x, limits.lower.x, limits.upper.x),
            clamp(angles.y, limits.lower.y, limits.upper.y),
            clamp(angles.z, limits.lower.z, limits.upper.z)};
}

SQuaternion Inverse(const SQuaternion& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// The turn that takes the previous frame's rotation to the new one, limited to what the frame's
// time allows.
void LimitTurn(CPolyBone& bone, float maximumAngle)
{
    if (bone.isPoseLocked) return;
    const SQuaternion& previous = bone.previousRotation;
    SQuaternion turn = geometry::Multiply(bone.localRotation, Inverse(previous));
    if (ClampTurnAngle(turn, maximumAngle)) {
        bone.localRotation = geometry::Multiply(turn, previous);
    }
}

}  // namespace

const SAimLimits CLookTarget::kNeckLimits{{-20.0f * kDegree, -20.0f * kDegree, -10.0f * kDegree},
                                          {20.0f * kDegree, 20.0f * kDegree, 10.0f * kDegree}};
const SAimLimits CLookTarget::kHeadLimits{{-25.0f * kDegree, -40.0f * kDegree, -20.0f * kDegree},
                                          {25.0f * kDegree, 40.0f * kDegree, 20.0f * kDegree}};

void CLookTarget::SetEnabled(bool on)
{
    if (IsEnabled() == on) return;
    m_isEnabled = on ? 1 : 0;
    m_elapsed = 0.0;
    m_isReturning = on ? 0 : 1;
}

void CLookTarget::Update(CPolySkeleton& skeleton, const SVector3& target, double milliseconds,
                         const SMatrix4& inverseWorld)
{
    if (!IsEnabled() && !IsReturning()) return;
    CPolyBone* head = skeleton.FindBone(kHeadBoneName);
    CPolyBone* neck = skeleton.FindBone(kNeckBoneName);
    if (head == nullptr || neck == nullptr) return;
    if (IsReturning()) {
        Return(skeleton, *neck, *head, milliseconds);
    } else {
        Aim(skeleton, *neck, *head, target, milliseconds, inverseWorld);
    }
}

// From the pose the bones had last frame towards the pose the motion gives now, in step with
// the time since the switch; once the time is up the motion has the bones to itself.
void CLookTarget::Return(CPolySkeleton& skeleton, CPolyBone& neck, CPolyBone& head,
                         double milliseconds)
{
    m_elapsed += milliseconds;
    if (m_elapsed >= kReturnMilliseconds) {
        m_isReturning = 0;
        m_elapsed = 0.0;
        return;
    }
    const float t = static_cast<float>(m_elapsed * 0.0005);
    for (CPolyBone* bone : {&head, &neck}) {
        if (bone->isPoseLocked) continue;
        bone->localRotation = geometry::Slerp(bone->previousRotation, bone->localRotation, t);
    }
    skeleton.UpdateSubtreeWithoutParentExtra(neck.index);
}

// The motion's neck and head turns are replaced: both start from their bind pose, the neck
// takes what it can of the turn and the head the rest. A bone the user has posed by hand keeps
// that pose.
void CLookTarget::Aim(CPolySkeleton& skeleton, CPolyBone& neck, CPolyBone& head,
                      const SVector3& target, double milliseconds, const SMatrix4& inverseWorld)
{
    for (CPolyBone* bone : {&head, &neck}) {
        if (!bone->isPoseLocked) bone->localRotation = {};
    }
    skeleton.UpdateSubtreeWithoutParentExtra(neck.index);
    AimBone(skeleton, neck, target, inverseWorld, kNeckLimits);
    AimBone(skeleton, head, target, inverseWorld, kHeadLimits);
    const float maximumAngle = static_cast<float>(milliseconds) * kTurnPerMillisecond;
    LimitTurn(head, maximumAngle);
    LimitTurn(neck, maximumAngle);
    skeleton.UpdateSubtreeWithoutParentExtra(neck.index);
}

void AimBone(CPolySkeleton& skeleton, CPolyBone& bone, const SVector3& target,
             const SMatrix4& inverseWorld, const SAimLimits& limits)
{
    if (bone.isPoseLocked) return;
    const SVector3 inModel = geometry::TransformCoord(target, inverseWorld);
    const SVector3 inBone =
        geometry::TransformCoord(inModel, geometry::InverseAffine(bone.worldMatrix));
    const SVector3 v =
        geometry::Normalize(SVector3{inBone.x, inBone.y - CLookTarget::kEyeHeight, inBone.z});
    const float cosine = -v.z;
    if (cosine >= 1.0f) return;
    // The turn about (v.y, -v.x, 0) that brings the bone's -Z axis onto v.
    const float angle = std::acos(std::max(cosine, -1.0f));
    if (angle < kSmallestAimAngle) return;
    const SVector3 axis = geometry::Normalize(SVector3{v.y, -v.x, 0.0f});
    const SMatrix4 turn = geometry::RotationMatrix(geometry::RotationAxis(axis, angle));
    const SVector3 angles = ClampAngles(DecomposeEulerYXZ(turn), limits);
    bone.localRotation = geometry::QuaternionFromMatrix(ComposeEulerYXZ(angles));
    skeleton.UpdateSubtreeWithoutParentExtra(bone.index);
}

bool ClampTurnAngle(SQuaternion& q, float maximum)
{
    // Components a hair outside [-1, 1] after float products would give no angle at all.
    auto angleOf = [](float sine) { return 2.0f * std::asin(std::clamp(sine, -1.0f, 1.0f)); };
    const float ax = angleOf(q.x);
    const float ay = angleOf(q.y);
    const float az = angleOf(q.z);
    const float aw = 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f));
    const float largest = std::max({std::fabs(ax), std::fabs(ay), std::fabs(az), std::fabs(aw)});
    if (maximum >= largest) return false;
    const float s = maximum / largest;
    const SQuaternion shrunk{std::sin(s * ax * 0.5f), std::sin(s * ay * 0.5f),
                             std::sin(s * az * 0.5f), std::cos(s * aw * 0.5f)};
    const float length = std::sqrt(geometry::Dot(shrunk, shrunk));
    if (length <= kSmallestClampedLength) return false;
    q = {shrunk.x / length, shrunk.y / length, shrunk.z / length, shrunk.w / length};
    return true;
}

}  // namespace interaction
