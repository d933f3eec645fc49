/*
 * Converts a headset runtime's hand joints (metres, with a position and an orientation per joint)
 * into a tracked hand in millimetres, so that the rest of the hand code reads it like any tracker
 * frame. The joint indices run palm, wrist, four thumb joints, then five joints for each of the
 * other four fingers.
 */
#include "leapmotion/XrHandJoints.h"

namespace leapmotion {

namespace {

constexpr int kPalm = 0;
constexpr int kWrist = 1;
constexpr int kThumbMetacarpal = 2;
// The first joint of the index, middle, ring and little fingers' five.
constexpr int kFingerFirstJoint[4] = {6, 11, 16, 21};
constexpr float kMillimetresPerMetre = 1000.0f;

// Row `row` of the rotation built from the orientation, which is one axis of the joint's frame.
geometry::SVector3 Axis(const geometry::SQuaternion& orientation, int row)
{
    const geometry::SMatrix4 rotation = geometry::RotationMatrix(orientation);
    return {rotation.m[row][0], rotation.m[row][1], rotation.m[row][2]};
}

STrackedBone MakeBone(const SXrHandJoints& joints, int from, int to)
{
    STrackedBone bone;
    bone.previousJoint = joints.positions[from] * kMillimetresPerMetre;
    bone.nextJoint = joints.positions[to] * kMillimetresPerMetre;
    // The basis comes from the joint where the bone starts.
    for (int row = 0; row < 3; ++row) bone.basis[row] = Axis(joints.orientations[from], row);
    return bone;
}

}  // namespace

STrackedHand ToTrackedHand(const SXrHandJoints& joints)
{
    STrackedHand hand;
    hand.isLeft = joints.isLeft;
    const geometry::SQuaternion& palm = joints.orientations[kPalm];
    hand.palmVectors[0] = joints.positions[kPalm] * kMillimetresPerMetre;
    // The palm velocity is left zero.
    hand.palmVectors[1] = {};
    // The palm normal and the hand direction are the palm orientation's y and z axes, negated.
    hand.palmVectors[2] = Axis(palm, 1) * -1.0f;
    hand.palmVectors[3] = Axis(palm, 2) * -1.0f;
    hand.palmVectors[4] = joints.positions[kWrist] * kMillimetresPerMetre;

    STrackedFinger& thumb = hand.fingers[0];
    thumb.type = 0;
    thumb.id = 0;
    thumb.isValid = true;
    // The thumb's metacarpal starts and ends on joint 2, so its direction is zero and its curl
    // reads 0. The other three thumb bones chain joints 2→3, 3→4 and 4→5.
    thumb.bones[0] = MakeBone(joints, kThumbMetacarpal, kThumbMetacarpal);
    for (int b = 1; b < 4; ++b) {
        thumb.bones[b] = MakeBone(joints, kThumbMetacarpal + b - 1, kThumbMetacarpal + b);
    }
    for (int f = 1; f < 5; ++f) {
        STrackedFinger& finger = hand.fingers[f];
        finger.type = f;
        finger.id = f;
        finger.isValid = true;
        const int first = kFingerFirstJoint[f - 1];
        // For the index finger first = 6, so its bones span joints 6→7, 7→8, 8→9 and 9→10.
        for (int b = 0; b < 4; ++b) finger.bones[b] = MakeBone(joints, first + b, first + b + 1);
    }
    return hand;
}

}  // namespace leapmotion
