// Where the viewer is for the characters that react to them: the head (the camera, moved by the
// headset's pose when there is one) and the point the first VR controller holds.
#pragma once

#include "foundation/MathTypes.h"

class CCamera;
class IVRDevice;

namespace vr {
class CVRControllerManager;
}

// World space, metres; `front` is the unit vector the viewer looks along, the third row of
// `orientation`'s matrix.
struct SViewerHead {
    geometry::SVector3 position;
    geometry::SQuaternion orientation;
    geometry::SVector3 front;
};

// The camera's pose, combined with the headset's head pose when `device` is given.
SViewerHead GetViewerHead(const CCamera& camera, const IVRDevice* device);

// The world position of the last bone of the model the first controller shows; the origin when
// there is no controller, no model shown or a model without bones.
geometry::SVector3 GetControllerPoint(const vr::CVRControllerManager* controllers);
