/*
 * Drives a player's body character from tracked head and hand poses. UpdateHead turns the head
 * bone. With tracking it moves the body so its eye lands on the tracked head; without tracking it
 * reports the eye point as the view point. UpdateHand resets an arm chain, pulls the wrist toward
 * its target by turning links a limited step at a time, then sets the wrist and finger
 * orientations. The body faces opposite the view, so positions and orientations are turned half
 * about Y.
 */
#include "character/PlayerBody.h"

#include "character/Character.h"
#include "character/PlayerBodySetting.h"
#include "model/PolySkeleton.h"

#include <algorithm>
#include <cmath>

namespace {

using geometry::SMatrix4;
using geometry::SQuaternion;
using geometry::SVector3;

// The body faces the other way from the view: half a turn about Y.
const SQuaternion kHalfTurn{0.0f, 1.0f, 0.0f, 0.0f};

// A half turn about Y negates x and z: (1, 2, 3) becomes (-1, 2, -3).
SVector3 TurnHalfAboutY(const SVector3& v)
{
    return {-v.x, v.y, -v.z};
}

// For unit quaternions the conjugate is the inverse rotation.
SQuaternion Conjugate(const SQuaternion& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// A bone whose user limits are all zero is locked, and the arm solve leaves it alone.
bool IsLockedTwist(const CPolyBone& bone)
{
    const SVector3& lower = bone.userLowerLimit;
    const SVector3& upper = bone.userUpperLimit;
    return bone.hasUserLimits && lower.x == 0.0f && lower.y == 0.0f && lower.z == 0.0f &&
           upper.x == 0.0f && upper.y == 0.0f && upper.z == 0.0f;
}

// The rotation of the bone's local axes in model space: X, Y = Z x X, Z as rows.
SQuaternion LocalAxesRotation(const CPolyBone& bone, bool isMirrored)
{
    // Bones without local axes use the identity.
    if (!bone.hasLocalAxes) return {};
    SVector3 x = geometry::Normalize(bone.localAxisX);
    SVector3 z = geometry::Normalize(bone.localAxisZ);
    // Mirrored bones flip X, giving the other side's axes.
    if (isMirrored) x = x * -1.0f;
    SVector3 y = geometry::Normalize(geometry::Cross(z, x));
    // Z is rebuilt from X and Y, so the three rows are perpendicular even when the stored axes are
    // not.
    z = geometry::Cross(x, y);
    SMatrix4 axes;
    axes.m[0][0] = x.x, axes.m[0][1] = x.y, axes.m[0][2] = x.z;
    axes.m[1][0] = y.x, axes.m[1][1] = y.y, axes.m[1][2] = y.z;
    axes.m[2][0] = z.x, axes.m[2][1] = z.y, axes.m[2][2] = z.z;
    return geometry::QuaternionFromMatrix(axes);
}

}  // namespace

CPolySkeleton& CPlayerBody::Skeleton()
{
    return m_body.GetModel().GetSkeleton();
}

bool CPlayerBody::UpdateHead(const SPlayerHeadPose& head, SPlayerView& view)
{
    CPolyObject& model = m_body.GetModel();
    CPolySkeleton& skeleton = model.GetSkeleton();
    const std::string& headName = m_body.GetPlayerBodySetting().headBoneName;
    CPolyBone* headBone = skeleton.FindBone(headName);
    // Without device data or the configured head bone, nothing changes and the call returns false.
    if (!model.HasDeviceData() || headBone == nullptr) return false;

    if (head.isValid) {
        const SQuaternion& q = head.orientation;
        // The tracked rotation is turned half about Y, which negates its x and z parts.
        headBone->localRotation = {-q.x, q.y, -q.z, q.w};
    }
    // The head bone's world matrix must reflect the new rotation before the eye is placed.
    skeleton.UpdateWorldMatrices();
    // The setting's eye position is scaled to metres and made relative to the head bone's rest
    // position, then carried by the head's current world matrix.
    const SVector3 eyeOffset =
        m_body.GetPlayerBodySetting().eyePosition * CCharacter::kLoadScale - headBone->bindPosition;
    const SVector3 eyePoint =
        TurnHalfAboutY(geometry::TransformCoord(eyeOffset, headBone->worldMatrix));
    if (head.isValid) {
        // The body is placed so that its position plus the eye point equals the tracked head
        // position.
        const SVector3 position = head.position - eyePoint;
        m_body.SetPosition(position.x, position.y, position.z);
        view.hasViewPoint = false;
    } else {
        view.hasViewPoint = true;
        view.viewPoint = m_body.GetPosition() + eyePoint;
    }
    view.orientation = geometry::Multiply(m_body.GetRotation(), kHalfTurn);
    return true;
}

void CPlayerBody::UpdateHand(const SPlayerArmSetting& side, const SPlayerHand* hand,
                             bool isMirrored)
{
    // An untracked hand puts the arm and fingers back to rest.
    if (hand == nullptr) {
        ResetArmChain(side.wristBoneName, side.linkCount);
        ResetHand(side.wristBoneName, side.fingerBoneNames);
        return;
    }
    // Each frame's solve starts from rest, not from the last frame's result.
    ResetArmChain(side.wristBoneName, side.linkCount);
    SolveArmIK(side.wristBoneName, hand->wristTarget, side.linkCount);
    CPolySkeleton& skeleton = Skeleton();
    const int wrist = skeleton.FindBoneIndex(side.wristBoneName);
    if (wrist >= 0) SetBoneWorldRotation(wrist, hand->wristOrientation, isMirrored);
    for (size_t i = 0; i < side.fingerBoneNames.size(); ++i) {
        const std::string& name = side.fingerBoneNames[i];
        const int bone = name.empty() ? -1 : skeleton.FindBoneIndex(name);
        if (bone < 0) continue;
        // Finger names come in groups of three joints: i = 7 is finger 2, joint 1.
        SetBoneWorldRotation(bone, hand->fingerOrientations[i / 3][i % 3], isMirrored);
    }
}

void CPlayerBody::ResetArmChain(std::string_view wristName, int linkCount)
{
    CPolySkeleton& skeleton = Skeleton();
    int bone = skeleton.FindBoneIndex(wristName);
    if (bone < 0) return;
    int topmost = bone;
    // The wrist and the link-count bones above it: every bone the arm solve may have turned.
    for (int link = 0; link <= linkCount && bone >= 0; ++link) {
        skeleton.GetBone(bone).localRotation = {};
        topmost = bone;
        bone = skeleton.GetBone(bone).parent;
    }
    // One update from the topmost reset bone refreshes the whole chain and everything below it.
    skeleton.UpdateSubtree(topmost);
}

bool CPlayerBody::TurnLink(int linkIndex, const SVector3& wrist, const SVector3& goal)
{
    CPolyBone& link = Skeleton().GetBone(linkIndex);
    const SMatrix4 inverseWorld = geometry::InverseAffine(link.worldMatrix);
    // Both directions are taken from the link's origin, in its own frame.
    const SVector3 e = geometry::Normalize(geometry::TransformCoord(wrist, inverseWorld));
    const SVector3 g = geometry::Normalize(geometry::TransformCoord(goal, inverseWorld));
    const float d = geometry::Dot(e, g);
    if (d >= 1.0f) return false;
    // Rounding can push d just below -1, outside acos's domain.
    const float angle = std::acos(std::max(d, -1.0f));
    const SVector3 cross = geometry::Cross(e, g);
    // Opposite directions give no axis: a zero axis would scale the bone, not turn it.
    if (angle < kArmIKTolerance || geometry::Length(cross) == 0.0f) return false;
    SQuaternion delta;
    // Large angles turn only by kArmIKStep per call, spreading the motion over several links and
    // rounds.
    if (angle > kArmIKStep) {
        delta = geometry::RotationAxis(geometry::Normalize(cross), kArmIKStep);
    } else {
        // Half-angle form of the turn from e to g, with w = cos(angle/2). For example, at d = 0, s
        // = √2 and w ≈ 0.707: a 90° turn.
        const float s = std::sqrt(2.0f + 2.0f * d);
        delta = {cross.x / s, cross.y / s, cross.z / s, s * 0.5f};
    }
    // Normalized so repeated small turns do not drift off unit length.
    link.localRotation = geometry::Normalize(geometry::Multiply(link.localRotation, delta));
    // The wrist's world position is read again on the next link, so it must reflect this turn.
    Skeleton().UpdateSubtree(linkIndex);
    return true;
}

void CPlayerBody::SolveArmIK(std::string_view wristName, const SVector3& target, int linkCount)
{
    CPolySkeleton& skeleton = Skeleton();
    const int wrist = skeleton.FindBoneIndex(wristName);
    if (wrist < 0) return;
    // Bone world positions are in model space, so the target is taken out of the model's
    // placement.
    const SVector3 goal = geometry::TransformCoord(
        target, geometry::InverseAffine(m_body.GetModel().GetWorldMatrix()));
    for (int round = 0; round < kArmIKRounds; ++round) {
        int link = skeleton.GetBone(wrist).parent;
        for (int count = 0; count < linkCount && link >= 0;
             ++count, link = skeleton.GetBone(link).parent) {
            if (IsLockedTwist(skeleton.GetBone(link))) continue;
            const SVector3 wristPosition = skeleton.GetBone(wrist).GetWorldPosition();
            // The break ends this round only; each later round checks the distance again.
            if (geometry::Distance(wristPosition, goal) < kArmIKTolerance) break;
            TurnLink(link, wristPosition, goal);
        }
    }
}

void CPlayerBody::ResetHand(std::string_view wristName, std::span<const std::string> fingerNames)
{
    CPolySkeleton& skeleton = Skeleton();
    const int wrist = skeleton.FindBoneIndex(wristName);
    if (wrist < 0) return;
    // The wrist and the named fingers are zeroed, with empty names skipped, then refreshed in one
    // update.
    skeleton.GetBone(wrist).localRotation = {};
    for (const std::string& name : fingerNames) {
        if (CPolyBone* bone = name.empty() ? nullptr : skeleton.FindBone(name)) {
            bone->localRotation = {};
        }
    }
    skeleton.UpdateSubtree(wrist);
}

void CPlayerBody::SetBoneWorldRotation(int boneIndex, const SQuaternion& rotation, bool isMirrored)
{
    CPolySkeleton& skeleton = Skeleton();
    // Out-of-range indices are ignored.
    if (boneIndex < 0 || static_cast<size_t>(boneIndex) >= skeleton.GetBoneCount()) return;
    CPolyBone& bone = skeleton.GetBone(boneIndex);
    // The wanted orientation in model space: the body's rotation taken off the scene one.
    const SQuaternion inModel = geometry::Multiply(Conjugate(m_body.GetRotation()), rotation);
    const SQuaternion axes = LocalAxesRotation(bone, isMirrored);
    SQuaternion parent;
    if (bone.parent >= 0) {
        // The parent's world rotation is read from its matrix; a root bone uses the identity.
        parent = geometry::QuaternionFromMatrix(skeleton.GetBone(bone.parent).worldMatrix);
    }
    // Row vectors: world = local * parent, that is parent (x) local; and the bone's axes turned
    // by its world rotation are to give the wanted frame.
    const SQuaternion world = geometry::Multiply(inModel, Conjugate(axes));
    // local = parent⁻¹ ⊗ world, so that parent ⊗ local gives the wanted world rotation.
    bone.localRotation = geometry::Normalize(geometry::Multiply(Conjugate(parent), world));
    skeleton.UpdateSubtree(boneIndex);
}
