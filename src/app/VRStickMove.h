// Camera navigation with the headset's controller sticks (camera mode, menu closed): the first
// controller's stick moves along the viewing frame's viewing and side axes, the second one's
// stick turns about the vertical axis or moves along the frame's up axis.
#pragma once

#include "foundation/MathTypes.h"

class IVRDevice;

struct SVRStickMove {
    geometry::SVector3 offset;  // world units
    float turnDegrees = 0.0f;   // about the vertical axis
};

// Stick values below 0.1 in magnitude count as 0.
float ApplyStickDeadZone(float value);

// `viewRotation` is the viewing frame (camera and headset orientation together). A stick counts
// only while pressed when `isStickPressNeeded`. The move is stick value × milliseconds × 0.001;
// the turn is stick x × `turnDegreesAmount`. With the height lock the vertical part of the first
// stick's move is dropped. With `isSecondMoving` the second stick's y moves along the up axis by
// y × milliseconds × 0.001 instead of turning.
SVRStickMove ReadVRStickMove(const IVRDevice& device, bool isStickPressNeeded,
                             const geometry::SQuaternion& viewRotation, float milliseconds,
                             float turnDegreesAmount, bool isHeightLocked, bool isSecondMoving);
