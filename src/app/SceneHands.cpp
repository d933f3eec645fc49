/*
 * Connects tracked hands to the scene. A placement built from the viewer head and the hand offset
 * maps tracker coordinates into the world. Each Update then runs, in a fixed order: contact
 * corrections against a depth probe, the drawn hand, the hands' physics bodies, fluid flicks,
 * dragging of the selected bone and choosing a bone by pointing. Update does nothing until Connect
 * succeeds; the bodies and the drawn hand from CreateObjects are each optional. SetProbe supplies
 * the probe that IsProbeWanted asks for, and MakePlayerHand turns a hand into a player body's
 * targets.
 */
#include "app/SceneHands.h"

#include "app/SceneCommands.h"
#include "app/SceneView.h"
#include "app/Viewer.h"
#include "character/Character.h"
#include "character/PlayerBody.h"
#include "foundation/TextConvert.h"
#include "foundation/Trace.h"
#include "graph/Surface.h"
#include "leapmotion/LeapGrip.h"
#include "leapmotion/LeapMotion.h"
#include "leapmotion/LeapObject.h"
#include "model/PolyObject.h"
#include "model/PolySkeleton.h"
#include "vivehand/HandView.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using leapmotion::CLeapFinger;
using leapmotion::CLeapHand;

// Any value outside the left and right locks maps to no lock.
leapmotion::CLeapGrip::ELock ToGripLock(CSceneCommands::EGripLock lock)
{
    switch (lock) {
        case CSceneCommands::kGripLockLeft:
            return leapmotion::CLeapGrip::ELock::kLeft;
        case CSceneCommands::kGripLockRight:
            return leapmotion::CLeapGrip::ELock::kRight;
        case CSceneCommands::kGripLockNone:
        default:
            return leapmotion::CLeapGrip::ELock::kNone;
    }
}

const leapmotion::CLeapBone& IndexTip(const CLeapHand& hand)
{
    // The tip of the index finger's last bone is used for both flicks and pointing.
    return hand.fingers[CLeapHand::kIndex].bones[CLeapFinger::kDistal];
}

// An IEEE half float's value (the probe's channels).
float HalfToFloat(uint16_t half)
{
    // Five exponent bits and ten mantissa bits: 0x3C00 has exponent 15 and mantissa 0, giving 1024
    // × 2⁻¹⁰ = 1.
    const int exponent = (half >> 10) & 0x1f;
    const int mantissa = half & 0x3ff;
    const float sign = (half & 0x8000) != 0 ? -1.0f : 1.0f;
    // A zero exponent is subnormal, with no implicit leading bit: mantissa × 2⁻²⁴.
    if (exponent == 0) return sign * std::ldexp(static_cast<float>(mantissa), -24);
    if (exponent == 31) return mantissa == 0 ? sign * INFINITY : NAN;
    // Normal values add the implicit 1024, and the exponent is rebased by the bias of 15 plus the
    // 10 mantissa bits.
    return sign * std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
}

// The rotation whose x, y and z axes are the rows given.
geometry::SQuaternion FromAxes(const geometry::SVector3& x, const geometry::SVector3& y,
                               const geometry::SVector3& z)
{
    geometry::SMatrix4 axes;
    // Each axis becomes a matrix row, matching the row layout that GetViewAxes reads.
    const geometry::SVector3 rows[3] = {x, y, z};
    for (int row = 0; row < 3; ++row) {
        axes.m[row][0] = rows[row].x;
        axes.m[row][1] = rows[row].y;
        axes.m[row][2] = rows[row].z;
    }
    return geometry::Normalize(geometry::QuaternionFromMatrix(axes));
}

}  // namespace

CSceneHands::CSceneHands(CSceneView& view) : m_view(view) {}

CSceneHands::~CSceneHands()
{
    // The bodies leave the world before the tracker goes.
    m_handView.reset();
    m_object.reset();
    m_motion.reset();
}

bool CSceneHands::Connect(std::unique_ptr<leapmotion::IHandSource> source, bool isHeadMounted,
                          bool isMirroring)
{
    auto motion = std::make_unique<leapmotion::CLeapMotion>(isHeadMounted);
    motion->SetMirroring(isMirroring);
    // On failure m_motion keeps its previous value and only the error text changes.
    if (!motion->Connect(std::move(source))) {
        m_errorText = motion->GetErrorText();
        return false;
    }
    m_motion = std::move(motion);
    return true;
}

bool CSceneHands::CreateObjects(bullet::CBullet& world, graph::CGraph& graph, bool textureFilter)
{
    auto object = std::make_unique<leapmotion::CLeapObject>();
    if (!object->Create(world)) {
        m_errorText = object->GetErrorText();
        return false;
    }
    auto handView = std::make_unique<handobject::CHandView>();
    if (!handView->Create(textureFilter, graph)) {
        m_errorText = handView->GetErrorText();
        return false;
    }
    // Both members are stored only once both are created; if the hand view fails, the new bodies
    // object is dropped as well.
    m_object = std::move(object);
    m_handView = std::move(handView);
    return true;
}

bool CSceneHands::Update(float elapsedMilliseconds, double sceneMilliseconds,
                         const SViewerHead& viewer, const geometry::SVector3& handOffset)
{
    // Without a tracker the update succeeds and does nothing.
    if (!m_motion) return true;
    // The placement is set first because every later step maps tracker coordinates through it.
    m_placement = {handOffset, viewer.orientation, viewer.position};
    m_motion->Poll(sceneMilliseconds);
    // A failed tracker update stops the frame before contacts, bodies or commands are touched.
    if (!m_motion->Update(elapsedMilliseconds, handOffset, viewer.orientation, viewer.position)) {
        return false;
    }
    // Contacts run before the drawn hand and the bodies because both of them add this frame's
    // corrections.
    UpdateContacts();
    PoseHandView();
    // The bodies are optional; when present, a failure ends the update before flicks and bone
    // work.
    if (m_object && !m_object->Update(m_placement, *m_motion, m_corrections)) return false;
    FireFlicks();
    DragSelectedBone();
    PointAtBones(elapsedMilliseconds);
    return true;
}

bool CSceneHands::MakePlayerHand(bool isLeft, SPlayerHand& player) const
{
    if (!m_motion) return false;
    const CLeapHand& hand = m_motion->GetHand(isLeft);
    // A hand missing any finger gives no player hand, since every finger's joints are read below.
    if (!hand.isValid || !hand.HasAllFingers()) return false;
    player.wristTarget = m_placement.ToWorld(hand.palmVectors[CLeapHand::kWristPosition]);
    // The wrist looks along the hand, its back up (against the palm's normal).
    const geometry::SVector3 ahead = geometry::Normalize(
        m_placement.DirectionToWorld(hand.palmVectors[CLeapHand::kHandDirection]));
    const geometry::SVector3 up = geometry::Normalize(
        m_placement.DirectionToWorld(hand.palmVectors[CLeapHand::kPalmNormal]) * -1.0f);
    // The side is up × ahead, and the wrist's y axis is then recomputed as ahead × side, so palm
    // vectors that are not quite perpendicular still give an orthonormal rotation.
    const geometry::SVector3 side = geometry::Normalize(geometry::Cross(up, ahead));
    player.wristOrientation = FromAxes(side, geometry::Cross(ahead, side), ahead);
    for (int f = 0; f < CLeapHand::kFingerCount; ++f) {
        for (int joint = 0; joint < 3; ++joint) {
            // Joint j + 1 of the finger is the start of its bone j + 1.
            const geometry::SMatrix4& basis = hand.fingers[f].bones[joint + 1].basis;
            const geometry::SQuaternion local =
                FromAxes({basis.m[0][0], basis.m[0][1], basis.m[0][2]},
                         {basis.m[1][0], basis.m[1][1], basis.m[1][2]},
                         {basis.m[2][0], basis.m[2][1], basis.m[2][2]});
            // Each joint's bone basis is turned by the placement's viewer rotation into a world
            // orientation.
            player.fingerOrientations[f][joint] =
                geometry::Normalize(geometry::Multiply(m_placement.viewerRotation, local));
        }
    }
    return true;
}

bool CSceneHands::IsProbeWanted() const
{
    // A probe is wanted only with contact enabled and at least one valid hand.
    return m_motion && m_view.GetConfig().handContact &&
           (m_motion->GetHand(true).isValid || m_motion->GetHand(false).isValid);
}

void CSceneHands::SetProbe(const CSurface& image, const geometry::SMatrix4& view,
                           const geometry::SMatrix4& projection, float farPlane,
                           const geometry::SVector3& forward)
{
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    // The size is computed in size_t so that width × height cannot overflow int.
    std::vector<float> depths(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint16_t half = 0;
            // The depth is the fourth 16-bit channel of each pixel; memcpy reads it regardless of
            // the address's alignment.
            std::memcpy(&half, image.GetPixelAddress(x, y) + 3 * sizeof(uint16_t), sizeof half);
            depths[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = HalfToFloat(half);
        }
    }
    // Both the view and the combined view × projection are handed to the contact test.
    m_contact.SetProbe(width, height, std::move(depths), view, geometry::Multiply(view, projection),
                       farPlane, forward);
}

void CSceneHands::UpdateContacts()
{
    // Corrections are cleared each frame, so disabled contact or a lost hand leaves them at zero.
    m_corrections = {};
    if (!m_view.GetConfig().handContact) return;
    for (bool isLeft : {true, false}) {
        int contacts = 0;
        // Index 0 is the left hand and 1 the right; the contact count is not used here.
        m_corrections[isLeft ? 0 : 1] =
            m_contact.Test(m_motion->GetHand(isLeft), m_placement, contacts);
    }
}

void CSceneHands::PoseHandView()
{
    if (!m_handView) return;
    for (bool isLeft : {true, false}) {
        const CLeapHand& hand = m_motion->GetHand(isLeft);
        const auto side = isLeft ? handobject::CHandView::kLeft : handobject::CHandView::kRight;
        if (!hand.isValid || !hand.HasAllFingers()) {
            // A hand that is invalid or missing a finger is cleared from the view rather than left
            // at its last pose.
            m_handView->SetHand(side, nullptr);
            continue;
        }
        // The wrist, then each finger's joints from its root (the start of its proximal bone)
        // to its tip, pushed out of the characters as the hand's bodies are.
        std::array<geometry::SVector3, vivehand::kJointCount> joints;
        joints[0] = m_placement.ToWorld(hand.palmVectors[CLeapHand::kWristPosition]);
        for (int f = 0; f < CLeapHand::kFingerCount; ++f) {
            const auto& bones = hand.fingers[f].bones;
            for (int link = 0; link < 3; ++link) {
                // Finger f fills four slots after the wrist; for f = 1 these are 5, 6 and 7 for
                // the starts of its three bones and 8 for the distal tip.
                joints[1 + f * 4 + link] =
                    m_placement.ToWorld(bones[CLeapFinger::kProximal + link].previousJoint);
            }
            joints[4 + f * 4] = m_placement.ToWorld(bones[CLeapFinger::kDistal].nextJoint);
        }
        // The drawn joints get the same per-hand correction as the bodies.
        for (geometry::SVector3& joint : joints) joint = joint + m_corrections[isLeft ? 0 : 1];
        m_handView->SetHand(side, &joints);
    }
}

void CSceneHands::FireFlicks()
{
    // Flicks fire only when the hand action is set to fluid.
    if (m_view.GetConfig().leapHandAction != kHandActionFluid) return;
    for (bool isLeft : {true, false}) {
        const CLeapHand& hand = m_motion->GetHand(isLeft);
        if (!hand.isValid || !hand.isFlicked) continue;
        // A flick fires only as the fire command would.
        if (!m_view.GetCommands().CanFireFluid()) return;
        const leapmotion::CLeapBone& tip = IndexTip(hand);
        // The flick's side is the first row of the tip bone's basis.
        const geometry::SVector3 side{tip.basis.m[0][0], tip.basis.m[0][1], tip.basis.m[0][2]};
        m_view.FireFluid(m_placement.ToWorld(tip.nextJoint),
                         m_placement.DirectionToWorld(tip.GetDirection()),
                         m_placement.DirectionToWorld(side), kFlickFluidSpeed);
    }
}

void CSceneHands::DragSelectedBone()
{
    // Dragging runs only when the hand function is set to bone move.
    if (m_view.GetConfig().leapHandFunction != kHandFunctionBoneMove) return;
    CCharacter* character = m_view.GetSelectedCharacter();
    if (character == nullptr) return;
    CPolyBone* bone = character->GetModel().GetSkeleton().FindBone(m_view.GetSelectedBone());
    if (bone == nullptr) return;
    const CLeapHand* hand = leapmotion::CLeapGrip::GetDraggingHand(
        m_motion->GetHand(true), m_motion->GetHand(false),
        ToGripLock(m_view.GetCommands().GetLeapMotionGripLock()));
    if (hand == nullptr) return;
    // The palm's move into the bone's own axes within the placed character.
    geometry::SMatrix4 world =
        geometry::Multiply(bone->worldMatrix, geometry::RotationMatrix(character->GetRotation()));
    // Zeroing the translation leaves only the bone's rotation and scale with the character's
    // rotation, so the inverse maps the palm's velocity into the bone's axes.
    world.m[3][0] = world.m[3][1] = world.m[3][2] = 0.0f;
    const geometry::SVector3 local =
        geometry::TransformNormal(hand->palmVelocity, geometry::Inverse(world));
    // The rotation is kept and each frame's local velocity is added to the bone's translation.
    character->GetModel().SetManualBonePose(bone->name, bone->localRotation,
                                            bone->localTranslation + local);
}

void CSceneHands::PointAtBones(float elapsedMilliseconds)
{
    const CSceneCommands::EOperationMode mode = m_view.GetCommands().GetOperationMode();
    if (mode != CSceneCommands::kCharacterBoneRotate && mode != CSceneCommands::kCharacterBoneMove)
        return;
    CCharacter* character = m_view.GetSelectedCharacter();
    if (character == nullptr || !character->GetModel().IsLoaded()) return;
    const CPolyObject& model = character->GetModel();
    const CPolySkeleton& skeleton = model.GetSkeleton();
    const geometry::SMatrix4 modelWorld = model.GetWorldMatrix();
    // This stays -1 when no hand is valid, which the pointing tracker receives as no bone.
    int nearest = -1;
    float nearestDistance = std::numeric_limits<float>::max();
    for (bool isLeft : {true, false}) {
        const CLeapHand& hand = m_motion->GetHand(isLeft);
        if (!hand.isValid || !hand.HasAllFingers()) continue;
        const geometry::SVector3 tip = m_placement.ToWorld(IndexTip(hand).nextJoint);
        // Over both hands, the bone closest to either index tip wins.
        for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
            const geometry::SVector3 position = geometry::TransformCoord(
                skeleton.GetBone(i).worldMatrix.GetTranslation(), modelWorld);
            const float distance = geometry::Distance(position, tip);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = static_cast<int>(i);
            }
        }
    }
    using EResult = leapmotion::CBonePointing::EResult;
    // The tracker turns the nearest bone and the elapsed time into a candidate, waiting or
    // selected result.
    const EResult result = m_pointing.Update(nearest, elapsedMilliseconds);
    if (result == EResult::kNone) return;
    // The name is the tracker's candidate, which may differ from this frame's nearest bone.
    const std::string& name = skeleton.GetBone(m_pointing.GetCandidate()).name;
    const std::string preparing = m_view.Translate(text::Utf8ToCp932("ボーン選択準備"));
    char seconds[32];
    switch (result) {
        case EResult::kCandidate:
            m_view.ShowNotification(preparing + " [" + name + "]");
            break;
        case EResult::kWaiting:
            // Milliseconds are shown as seconds to one decimal; 1500 becomes "1.5".
            std::snprintf(seconds, sizeof seconds, "%.1f",
                          m_pointing.GetElapsedMilliseconds() / 1000.0f);
            m_view.ShowNotification(preparing + " [" + name + "] " + seconds +
                                    m_view.Translate(text::Utf8ToCp932("秒経過")));
            break;
        case EResult::kSelected:
            // The bone is selected first, then the translated name of the current mode is shown
            // with it.
            m_view.SelectBone(name);
            m_view.ShowNotification(
                m_view.Translate(text::Utf8ToCp932(mode == CSceneCommands::kCharacterBoneRotate
                                                       ? "キャラクターボーン回転操作モード"
                                                       : "キャラクターボーン移動操作モード")) +
                " [" + name + "]");
            break;
        case EResult::kNone:
            break;
    }
}
