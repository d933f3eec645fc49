/*
 * Turns tracker frames into scene-space hands and keeps the main thread's copies. OnFrame converts
 * each delivered hand, fills a missing side by mirroring when that is on, and stores both sides
 * under their locks. Update later copies each locked hand, carries its flick state and previous
 * world palm over, derives palm velocity and runs the flick rule. Connect keeps a source only if
 * it opens, and Poll lets that source call OnFrame.
 */
#include "leapmotion/LeapMotion.h"

namespace leapmotion {

namespace {

using geometry::SVector3;

// Tracker axes to scene axes: z turns round (the scene is left-handed, z away from the user).
SVector3 ToSceneAxes(const SVector3& v, bool isHeadMounted)
{
    // For example, tracker (1, 2, 3) becomes (1, 2, −3) on a desk and (−1, −3, 2) on the headset.
    const SVector3 scene{v.x, v.y, -v.z};
    if (!isHeadMounted) return scene;
    // The tracker on the headset looks forward from the face: (x, y, z) → (−x, z, y).
    return {-scene.x, scene.z, scene.y};
}

SVector3 ToScenePosition(const SVector3& millimetres, bool isHeadMounted)
{
    // Values are scaled before turning, so 250 mm along tracker y becomes 0.25 m.
    return ToSceneAxes(millimetres * CLeapMotion::kMetresPerMillimetre, isHeadMounted);
}

SVector3 MirrorX(const SVector3& v)
{
    return {-v.x, v.y, v.z};
}

}  // namespace

CLeapMotion::CLeapMotion(bool isHeadMounted) : m_isHeadMounted(isHeadMounted)
{
    m_leftHand.isLeft = true;
}

CLeapMotion::~CLeapMotion() = default;

void CLeapMotion::OnConnect()
{
    m_isConnected = true;
}

CLeapHand CLeapMotion::ConvertHand(const STrackedHand& tracked, bool isHeadMounted)
{
    CLeapHand hand;
    hand.isLeft = tracked.isLeft;
    for (int i = 0; i < CLeapHand::kPalmVectorCount; ++i) {
        // The normal and the direction are unit vectors and are only turned. Positions and the
        // palm velocity are also scaled to metres.
        const bool isDirection = i == CLeapHand::kPalmNormal || i == CLeapHand::kHandDirection;
        hand.palmVectors[i] = isDirection ? ToSceneAxes(tracked.palmVectors[i], isHeadMounted)
                                          : ToScenePosition(tracked.palmVectors[i], isHeadMounted);
    }
    for (int f = 0; f < CLeapHand::kFingerCount; ++f) {
        const STrackedFinger& from = tracked.fingers[f];
        CLeapFinger& to = hand.fingers[f];
        to.isValid = from.isValid;
        to.type = from.type;
        to.id = from.id;
        for (int b = 0; b < CLeapFinger::kBoneCount; ++b) {
            to.bones[b].previousJoint = ToScenePosition(from.bones[b].previousJoint, isHeadMounted);
            to.bones[b].nextJoint = ToScenePosition(from.bones[b].nextJoint, isHeadMounted);
            // Only the three axis rows are written; row 3 stays as the matrix was constructed.
            for (int row = 0; row < 3; ++row) {
                const SVector3 axis = ToSceneAxes(from.bones[b].basis[row], isHeadMounted);
                to.bones[b].basis.m[row][0] = axis.x;
                to.bones[b].basis.m[row][1] = axis.y;
                to.bones[b].basis.m[row][2] = axis.z;
            }
        }
    }
    // Every converted hand is valid. Invalid hands come only from the defaults in OnFrame.
    hand.isValid = true;
    return hand;
}

CLeapHand CLeapMotion::MirrorHand(const CLeapHand& hand)
{
    CLeapHand mirror = hand;
    mirror.isLeft = !hand.isLeft;
    for (SVector3& v : mirror.palmVectors) v = MirrorX(v);
    for (CLeapFinger& finger : mirror.fingers) {
        for (CLeapBone& bone : finger.bones) {
            bone.previousJoint = MirrorX(bone.previousJoint);
            bone.nextJoint = MirrorX(bone.nextJoint);
            // Negating each axis row's x component mirrors the basis the same way the joints are
            // mirrored.
            for (int row = 0; row < 3; ++row) bone.basis.m[row][0] = -bone.basis.m[row][0];
        }
    }
    return mirror;
}

void CLeapMotion::OnFrame(const STrackedFrame& frame)
{
    CLeapHand left;
    CLeapHand right;
    left.isLeft = true;
    // A side missing from the frame stays an invalid default. A second hand of the same side
    // overwrites the first.
    for (const STrackedHand& tracked : frame.hands) {
        (tracked.isLeft ? left : right) = ConvertHand(tracked, m_isHeadMounted);
    }
    // Mirroring applies only when exactly one side is tracked. With both sides or neither, the
    // frame is stored as it came.
    if (m_isMirroring && left.isValid != right.isValid) {
        if (left.isValid) {
            right = MirrorHand(left);
        } else {
            left = MirrorHand(right);
        }
    }
    // Each side has its own lock, so a reader between these two calls can see the new left with
    // the old right.
    m_trackedLeft.Set(left);
    m_trackedRight.Set(right);
}

bool CLeapMotion::Connect(std::unique_ptr<IHandSource> source)
{
    m_errorText.clear();
    if (!source) {
        m_errorText = "no hand source";
        return false;
    }
    // Open may write its own reason; a failure without one gets a default text. On failure the
    // source is destroyed, not kept.
    if (!source->Open(m_errorText)) {
        if (m_errorText.empty()) m_errorText = "the hand source cannot be opened";
        return false;
    }
    m_source = std::move(source);
    OnConnect();
    return true;
}

void CLeapMotion::Poll(double milliseconds)
{
    // Without a source, polling does nothing.
    if (m_source) m_source->Deliver(milliseconds, *this);
}

void CLeapMotion::EvaluateFlick(CLeapHand& hand, float elapsedMilliseconds)
{
    hand.isFlicked = false;
    const bool isReadable = hand.isValid && hand.HasAllFingers();
    // While armed, each readable frame adds its time. A pointing hand ends the arm and flicks only
    // if the timer reached kFlickMilliseconds: 60 ms of fist then 50 ms to pointing gives 110 and
    // flicks, while a single 80 ms step to pointing does not. Any other open pose disarms.
    // Unreadable frames neither add time nor disarm.
    if (hand.isFlickArmed) {
        if (isReadable) {
            hand.flickTimer += elapsedMilliseconds;
            if (hand.IsPointing()) {
                if (hand.flickTimer >= kFlickMilliseconds) hand.isFlicked = true;
                hand.isFlickArmed = false;
            } else if (!hand.MakesFist()) {
                hand.isFlickArmed = false;
            }
        }
        // Still armed means a readable fist, or an unreadable hand, so the timer is kept. A
        // pointing hand also counts as a fist (three bent fingers), so after pointing the hand is
        // re-armed below with the timer at zero.
        if (hand.isFlickArmed) return;
    }
    if (isReadable && hand.MakesFist()) {
        hand.isFlickArmed = true;
        hand.flickTimer = 0.0f;
    }
}

void CLeapMotion::UpdateHand(thread::CCriticalObject<CLeapHand>& tracked, CLeapHand& hand,
                             float elapsedMilliseconds, const SHandPlacement& placement)
{
    // The locked hand is read once; everything after works on this copy.
    CLeapHand latest = tracked.Get();
    // The flick and the palm's last world position carry over from frame to frame.
    latest.flickTimer = hand.flickTimer;
    latest.isFlickArmed = hand.isFlickArmed;
    latest.previousWorldPalm = hand.previousWorldPalm;
    latest.palmVelocity = {};
    if (latest.isValid) {
        const SVector3 worldPalm = placement.ToWorld(latest.palmVectors[CLeapHand::kPalmPosition]);
        // Velocity needs a valid previous frame, so it stays zero on the first frame after a loss.
        if (hand.isValid) latest.palmVelocity = worldPalm - hand.previousWorldPalm;
        latest.previousWorldPalm = worldPalm;
    }
    EvaluateFlick(latest, elapsedMilliseconds);
    if (latest.isValid) {
        // A valid hand replaces the whole main-thread copy, including the flick state just
        // evaluated.
        hand = latest;
    } else {
        // A hand that is lost keeps its last pose, marked invalid.
        hand.isValid = false;
        hand.palmVelocity = {};
        // An armed flick survives a loss unchanged, because EvaluateFlick neither times nor
        // disarms an unreadable hand.
        hand.flickTimer = latest.flickTimer;
        hand.isFlickArmed = latest.isFlickArmed;
        hand.isFlicked = false;
    }
}

bool CLeapMotion::Update(float elapsedMilliseconds, const SVector3& handOffset,
                         const geometry::SQuaternion& viewerRotation,
                         const SVector3& viewerPosition)
{
    const SHandPlacement placement{handOffset, viewerRotation, viewerPosition};
    // Left is updated before right, and both use the same placement.
    UpdateHand(m_trackedLeft, m_leftHand, elapsedMilliseconds, placement);
    UpdateHand(m_trackedRight, m_rightHand, elapsedMilliseconds, placement);
    return true;
}

}  // namespace leapmotion
