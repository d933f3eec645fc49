/*
 * Finds where the viewer is: GetViewerHead places the headset's tracked head in the world through
 * the camera, and GetControllerPoint follows the first controller's shown model down to its last
 * bone.
 */
#include "app/Viewer.h"

#include "app/Camera.h"
#include "app/VRDevice.h"
#include "model/PolyObject.h"
#include "vr/VRController.h"

SViewerHead GetViewerHead(const CCamera& camera, const IVRDevice* device)
{
    if (device == nullptr) return {camera.GetPosition(), camera.GetRotation(), camera.GetForward()};
    // The tracking space is placed in the world by the camera.
    const geometry::SVector3 position =
        geometry::TransformCoord(device->GetHeadPosition(), camera.GetTransform());
    // The head rotation of eye index 0 is multiplied after the camera rotation, and the front is
    // that orientation's +Z axis, rotated and normalised.
    const geometry::SQuaternion turn =
        geometry::Multiply(camera.GetRotation(), device->GetHeadRotation(0));
    const geometry::SVector3 front = geometry::Normalize(
        geometry::TransformNormal({0.0f, 0.0f, 1.0f}, geometry::RotationMatrix(turn)));
    return {position, turn, front};
}

geometry::SVector3 GetControllerPoint(const vr::CVRControllerManager* controllers)
{
    const vr::CVRController* controller =
        controllers != nullptr ? controllers->GetController(0) : nullptr;
    const CPolyObject* model = controller != nullptr ? controller->GetShownModel() : nullptr;
    // Any missing link in the controller, model or bone chain returns the origin.
    if (model == nullptr) return {};
    const CPolySkeleton& skeleton = model->GetSkeleton();
    if (skeleton.GetBoneCount() == 0) return {};
    const CPolyBone& last = skeleton.GetBone(skeleton.GetBoneCount() - 1);
    return geometry::TransformCoord(last.GetWorldPosition(), model->GetWorldMatrix());
}
