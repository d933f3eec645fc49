// The hand records of the hand tracker in the scene's axes (metres, left-handed), copied by value
// between the tracking thread and the main thread, and the finger rules read from them.
#pragma once

#include "foundation/MathTypes.h"

#include <array>
#include <cstdint>

namespace leapmotion {

class CLeapBone {
public:
    virtual ~CLeapBone() = default;

    // next joint − previous joint, normalised; a zero-length bone gives the zero vector.
    geometry::SVector3 GetDirection() const;

    geometry::SVector3 previousJoint;
    geometry::SVector3 nextJoint;
    // Rows 0–2: the bone's x, y and z axes; row 3 stays (0, 0, 0, 1).
    geometry::SMatrix4 basis;
};

class CLeapFinger {
public:
    enum EBone { kMetacarpal, kProximal, kIntermediate, kDistal, kBoneCount };
    static constexpr float kBentLimit = 0.6f;
    static constexpr float kStraightLimit = 0.8f;

    virtual ~CLeapFinger() = default;

    // The cosine between the metacarpal and the distal bone.
    float GetCurl() const;
    bool IsBent() const { return GetCurl() < kBentLimit; }
    bool IsStraight() const { return GetCurl() >= kStraightLimit; }

    bool isValid = false;
    int32_t type = 0;
    int32_t id = 0;
    std::array<CLeapBone, kBoneCount> bones;
};

class CLeapHand {
public:
    enum EFinger { kThumb, kIndex, kMiddle, kRing, kLittle, kFingerCount };
    enum EPalmVector {
        kPalmPosition,
        kPalmVelocity,
        kPalmNormal,
        kHandDirection,
        kWristPosition,
        kPalmVectorCount
    };
    // At least this many of the four fingers beside the thumb bent make a fist.
    static constexpr int kFistBentFingers = 2;

    virtual ~CLeapHand() = default;

    bool HasAllFingers() const;
    bool MakesFist() const;
    // The index finger straight, the middle, ring and little fingers bent.
    bool IsPointing() const;

    bool isValid = false;
    bool isLeft = false;
    std::array<geometry::SVector3, kPalmVectorCount> palmVectors;
    std::array<CLeapFinger, kFingerCount> fingers;
    // The flick: armed by a fist, timed in milliseconds, raised for the frame of the flick.
    float flickTimer = 0.0f;
    bool isFlickArmed = false;
    bool isFlicked = false;
    // Scene metres per frame, and the palm's world position of the frame before.
    geometry::SVector3 palmVelocity;
    geometry::SVector3 previousWorldPalm;
};

}  // namespace leapmotion
