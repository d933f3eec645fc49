// Turns a model's neck ("首") and head ("頭") towards a point in the scene within their limits
// and at a limited speed, and hands them back to the motion over two seconds when switched off.
// A bone the user has posed by hand (pose-locked) keeps that pose.
#pragma once

#include "foundation/MathTypes.h"

#include <cstdint>

class CPolyBone;
class CPolySkeleton;

namespace interaction {

// Lower and upper Euler angles (radians) for the Ry * Rx * Rz order.
struct SAimLimits {
    geometry::SVector3 lower;
    geometry::SVector3 upper;
};

class CLookTarget {
public:
    // Radians a looking bone may turn per millisecond (0.15 degrees).
    static constexpr float kTurnPerMillisecond = 0.0026179938779914945f;
    static constexpr double kReturnMilliseconds = 2000.0;
    // The eye point lies this far (metres) above the head bone in its own frame.
    static constexpr float kEyeHeight = 0.05f;
    static const SAimLimits kNeckLimits;
    static const SAimLimits kHeadLimits;

    CLookTarget() = default;
    virtual ~CLookTarget() = default;

    // Switching on aims at once; switching off starts the return to the motion's pose. Setting
    // the state it already has changes nothing.
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_isEnabled != 0; }
    bool IsReturning() const { return m_isReturning != 0; }
    double GetElapsed() const { return m_elapsed; }

    // After the model's animation step: `target` in world space, `inverseWorld` the inverse of
    // the model's world matrix. Does nothing for a model without both bones.
    void Update(CPolySkeleton& skeleton, const geometry::SVector3& target, double milliseconds,
                const geometry::SMatrix4& inverseWorld);

private:
    void Return(CPolySkeleton& skeleton, CPolyBone& neck, CPolyBone& head, double milliseconds);
    void Aim(CPolySkeleton& skeleton, CPolyBone& neck, CPolyBone& head,
             const geometry::SVector3& target, double milliseconds,
             const geometry::SMatrix4& inverseWorld);

    uint8_t m_isEnabled = 0;
    uint8_t m_isReturning = 0;
    double m_elapsed = 0.0;
};

// Turns `bone` so that its -Z axis points from its eye point at `target` (world space), with
// the turn's Euler angles clamped into `limits`; the bone's subtree follows. A pose-locked bone
// keeps its pose.
void AimBone(CPolySkeleton& skeleton, CPolyBone& bone, const geometry::SVector3& target,
             const geometry::SMatrix4& inverseWorld, const SAimLimits& limits);

// Shrinks the turn `q` so that none of its angles exceeds `maximum` radians. False (and `q`
// unchanged) when it is already within, or when the shrunk turn degenerates.
bool ClampTurnAngle(geometry::SQuaternion& q, float maximum);

}  // namespace interaction
