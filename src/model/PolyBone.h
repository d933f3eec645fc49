// One bone of a model: what the model file says about it, its pose and its matrices. The
// skeleton, the physics and the interactions read and write these fields directly.
#pragma once

#include "foundation/MathTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct SIKLink {
    int32_t bone = -1;
    bool isLimited = false;
    geometry::SVector3 lowerLimit;  // radians, Euler X, Y, Z
    geometry::SVector3 upperLimit;
};

class CPolyBone {
public:
    CPolyBone() = default;
    virtual ~CPolyBone() = default;

    int32_t index = 0;  // PMX order
    std::string name;
    std::string englishName;

    geometry::SVector3 bindPosition;      // model space, metres
    geometry::SVector3 offsetFromParent;  // the bind position for a root
    int32_t parent = -1;
    int32_t deformLayer = 0;

    bool isTailBone = false;
    geometry::SVector3 tailOffset;
    int32_t tailBone = -1;

    bool isMovable = false;
    bool isVisible = false;

    // Turns this bone's own skinning only; its children do not follow.
    geometry::SQuaternion extraRotation;
    uint8_t isPoseLocked = 0;  // a locked bone keeps the pose it is given

    bool isRotationAppended = false;
    bool isTranslationAppended = false;
    int32_t appendParent = -1;
    float appendRatio = 0.0f;
    bool isDeformedAfterPhysics = false;

    bool hasLocalAxes = false;
    geometry::SVector3 localAxisX;
    geometry::SVector3 localAxisZ;

    int32_t ikTarget = -1;
    int32_t ikLoopCount = 0;
    float ikUnitAngle = 0.0f;  // radians per step
    std::vector<SIKLink> ikLinks;

    bool hasUserLimits = false;
    geometry::SVector3 userLowerLimit{-3.14159265f, -3.14159265f, -3.14159265f};
    geometry::SVector3 userUpperLimit{3.14159265f, 3.14159265f, 3.14159265f};

    geometry::SQuaternion localRotation;
    geometry::SVector3 localTranslation;  // metres
    geometry::SQuaternion previousRotation;
    geometry::SQuaternion blendStartRotation;
    geometry::SVector3 blendStartTranslation;

    // local matrix * parent's chained matrix; the world matrix is R(extra rotation) * this.
    geometry::SMatrix4 chainedMatrix;
    geometry::SMatrix4 worldMatrix;
    geometry::SMatrix4 inverseBindMatrix;

    geometry::SVector3 GetWorldPosition() const { return worldMatrix.GetTranslation(); }
};
