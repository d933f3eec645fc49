/*
 * Turns the two controller sticks into one frame's camera offset and turn: ReadStick filters each
 * stick, then ReadVRStickMove scales the values by the elapsed time along the axes of the viewing
 * frame.
 */
#include "app/VRStickMove.h"

#include "app/InputButton.h"
#include "app/VRDevice.h"

#include <cmath>

namespace {

constexpr float kDeadZone = 0.1f;
constexpr float kMetresPerMillisecond = 0.001f;

// The controller's stick, zero when it does not count.
bool ReadStick(const IVRDevice& device, int32_t controller, bool isStickPressNeeded, float& x,
               float& y)
{
    x = y = 0.0f;
    // A controller that isn't attached, an unpressed stick when a press is required, or a failed
    // read all give a zero stick and false.
    if (device.GetControllerCount() <= controller) return false;
    if (isStickPressNeeded && !device.IsButtonPressed(controller, CInputButton::kStickPress))
        return false;
    if (!device.GetStick(controller, x, y)) {
        x = y = 0.0f;
        return false;
    }
    // The dead zone is applied per axis, so (0.05, 0.6) becomes (0, 0.6).
    x = ApplyStickDeadZone(x);
    y = ApplyStickDeadZone(y);
    return true;
}

}  // namespace

float ApplyStickDeadZone(float value)
{
    return std::fabs(value) < kDeadZone ? 0.0f : value;
}

SVRStickMove ReadVRStickMove(const IVRDevice& device, bool isStickPressNeeded,
                             const geometry::SQuaternion& viewRotation, float milliseconds,
                             float turnDegreesAmount, bool isHeightLocked, bool isSecondMoving)
{
    SVRStickMove move;
    // Rows 0, 1 and 2 of the rotation matrix give the side, up and viewing axes.
    const geometry::SMatrix4 axes = geometry::RotationMatrix(viewRotation);
    const geometry::SVector3 side{axes.m[0][0], axes.m[0][1], axes.m[0][2]};
    const geometry::SVector3 up{axes.m[1][0], axes.m[1][1], axes.m[1][2]};
    const geometry::SVector3 viewing{axes.m[2][0], axes.m[2][1], axes.m[2][2]};
    float x = 0.0f, y = 0.0f;
    if (ReadStick(device, 0, isStickPressNeeded, x, y)) {
        // For example, 16 ms gives 0.016, so a full stick y of 1 moves 0.016 along the viewing
        // axis.
        const float distance = milliseconds * kMetresPerMillisecond;
        move.offset = viewing * (y * distance) + side * (x * distance);
        // Only the first stick's move is flattened; the second stick's move along the up axis is
        // added afterwards and keeps its height.
        if (isHeightLocked) move.offset.y = 0.0f;
    }
    // Without a counted second stick, the first stick's move is returned with no turn.
    if (!ReadStick(device, 1, isStickPressNeeded, x, y)) return move;
    if (isSecondMoving) {
        move.offset = move.offset + up * (y * milliseconds * kMetresPerMillisecond);
    } else {
        move.turnDegrees = x * turnDegreesAmount;
    }
    return move;
}
