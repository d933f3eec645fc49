// The player body's pose from the user: its head turns with the headset and the body stands so
// that its eyes are at the headset; its arms reach for tracked wrists and its fingers follow
// tracked joints, or fall back to their rest pose while a hand is not tracked.
#pragma once

#include "foundation/MathTypes.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

class CCharacter;
class CPolySkeleton;
struct SPlayerArmSetting;

// A headset pose in the scene: metres, left-handed, as the VR device reports it.
struct SPlayerHeadPose {
    bool isValid = false;
    geometry::SVector3 position;
    geometry::SQuaternion orientation;
};

// Where the view goes after UpdateHead.
struct SPlayerView {
    // Without a valid headset pose the viewpoint is placed at the body's eyes.
    bool hasViewPoint = false;
    geometry::SVector3 viewPoint;
    geometry::SQuaternion orientation;
};

// One tracked hand in the scene: the wrist target, the orientation of the wrist and of the
// three joints of each finger (thumb, index, middle, ring, little).
struct SPlayerHand {
    geometry::SVector3 wristTarget;
    geometry::SQuaternion wristOrientation;
    std::array<std::array<geometry::SQuaternion, 3>, 5> fingerOrientations;
};

class CPlayerBody {
public:
    static constexpr int kArmIKRounds = 10;
    static constexpr float kArmIKStep = 0.34906587f;  // 20 degrees
    static constexpr float kArmIKTolerance = 1e-6f;

    explicit CPlayerBody(CCharacter& body) : m_body(body) {}
    virtual ~CPlayerBody() = default;

    // Head rotation, body placement and view from the headset; false (nothing changed) while
    // the body has no device data or no head bone.
    bool UpdateHead(const SPlayerHeadPose& head, SPlayerView& view);
    // One side: tracked (`hand` not null) the arm reaches and the fingers turn, otherwise the
    // arm chain and the hand return to their rest pose.
    void UpdateHand(const SPlayerArmSetting& side, const SPlayerHand* hand, bool isMirrored);

    // The wrist and `linkCount` bones up its parent chain (all the solve may turn) get identity
    // local rotations; then the subtree of the topmost bone reached is recomputed.
    void ResetArmChain(std::string_view wristName, int linkCount);
    // Cyclic coordinate descent of the chain above the wrist towards `target` (scene, metres).
    // Bones limited to zero on all six limits (twist bones) never turn.
    void SolveArmIK(std::string_view wristName, const geometry::SVector3& target, int linkCount);
    // The wrist and every named finger bone back to identity; recomputed from the wrist.
    void ResetHand(std::string_view wristName, std::span<const std::string> fingerNames);
    // Turns the bone so that its world orientation in the scene is `rotation`, expressed in its
    // local axes (mirrored for the left hand) relative to its parent and the body's rotation.
    void SetBoneWorldRotation(int boneIndex, const geometry::SQuaternion& rotation,
                              bool isMirrored);

private:
    CPolySkeleton& Skeleton();
    // The bone's turn that brings the wrist towards the goal; false when it stays.
    bool TurnLink(int linkIndex, const geometry::SVector3& wrist, const geometry::SVector3& goal);

    CCharacter& m_body;
};
