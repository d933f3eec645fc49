// The abstract headset the scene draws into and reads poses and controller input from.
// Positions are metres in the renderer's left-handed frame (x right, y up, z forward),
// rotations unit quaternions (x, y, z, w), matrices row-vector with the translation in the
// fourth row. Eye 0 is the left eye, 1 the right one, 2 the headset camera where accepted.
// Controller n is the n-th tracked controller or tracker with a valid pose.
#pragma once

#include "foundation/MathTypes.h"

#include <cstdint>
#include <string>

namespace graph {
class CGraph;
class CTexture;
}  // namespace graph

namespace openvr {
class CRenderModel;
}

class IVRDevice {
public:
    virtual ~IVRDevice() = default;

    // Connects to the headset runtime; on failure GetErrorText says why.
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    virtual bool IsInitialized() const = 0;
    // False while the headset does not show the application: the frame then only polls and
    // submits.
    virtual bool IsVisible() const = 0;
    // Makes the images the eyes are drawn into; width and height are the window's.
    virtual bool CreateEyeTargets(graph::CGraph& graph, int32_t width, int32_t height) = 0;
    // The wearer's current position and facing become the tracking origin.
    virtual bool RecenterTracking() = 0;
    // Once a frame before anything is drawn: events, head, eye and controller poses, buttons.
    // False ends the program.
    virtual bool Update() = 0;
    // Once a frame after both eyes are drawn: hands the eyes to the headset and mirrors the
    // left eye into the window, or clears the window.
    virtual bool Submit(graph::CGraph& graph) = 0;
    // Draws go into the eye's image, with its viewport, from BeginEye until EndEye.
    virtual bool BeginEye(int32_t eye, graph::CGraph& graph) = 0;
    virtual bool EndEye(int32_t eye, graph::CGraph& graph) = 0;
    virtual bool ClearEyeDepth(int32_t eye, graph::CGraph& graph) = 0;
    virtual double GetTimeInSeconds() const = 0;
    virtual void GetEyeViewport(int32_t eye, int32_t& x, int32_t& y, int32_t& width,
                                int32_t& height) const = 0;
    // The eye's position with `offset` in head space added, in tracking space.
    virtual geometry::SVector3 GetEyePosition(int32_t eye,
                                              const geometry::SVector3& offset) const = 0;
    virtual geometry::SQuaternion GetHeadRotation(int32_t eye) const = 0;
    virtual geometry::SVector3 GetHeadPosition() const = 0;
    // How far the camera is raised above the floor for the tracking space's origin.
    virtual float GetEyeHeight() const = 0;
    virtual int32_t GetControllerCount() const = 0;
    virtual bool IsControllerValid(int32_t controller) const = 0;
    virtual bool IsTracker(int32_t controller) const = 0;
    virtual geometry::SVector3 GetControllerPosition(int32_t controller) const = 0;
    virtual geometry::SQuaternion GetControllerRotation(int32_t controller) const = 0;
    virtual openvr::CRenderModel* GetControllerRenderModel(int32_t controller) const = 0;
    // A depth 0 … 1 projection for the given planes.
    virtual geometry::SMatrix4 GetProjection(int32_t eye, float nearPlane,
                                             float farPlane) const = 0;
    // The size of one eye's image in pixels.
    virtual bool GetRecommendedSize(int32_t& width, int32_t& height) const = 0;
    virtual bool HasCamera() const = 0;
    virtual int32_t GetCameraCount() const = 0;
    virtual bool IsCameraMono() const = 0;
    virtual bool IsCameraVertical() const = 0;
    virtual bool AcquireCamera() = 0;
    virtual bool ReleaseCamera() = 0;
    virtual bool GetCameraFrame(graph::CGraph& graph, graph::CTexture*& frame,
                                geometry::SMatrix4& pose) = 0;
    // Whether the desktop window mirrors the headset's view.
    virtual void SetMirror(bool isOn) = 0;
    virtual bool GetMirror() const = 0;
    // Buttons 0-3 stick left, right, up, down; 4 trigger; 5 menu; 6 grip; 7 stick; the rest
    // device-specific.
    virtual bool IsButtonPressed(int32_t controller, int32_t button) const = 0;
    virtual bool GetStick(int32_t controller, float& x, float& y) const = 0;
    virtual void CyclePerformanceHud() = 0;
    virtual const std::string& GetErrorText() const = 0;
};
