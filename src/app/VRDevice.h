// What the application and the scene view ask of a headset device.
#pragma once

#include "foundation/MathTypes.h"

#include <cstdint>
#include <string>

namespace graph {
class CGraph;
}

class IVRDevice {
public:
    virtual ~IVRDevice() = default;

    // Connects to the headset runtime; on failure GetErrorText says why.
    virtual bool Init() = 0;
    virtual bool IsInitialized() const = 0;
    virtual const std::string& GetErrorText() const = 0;
    // Whether the desktop window mirrors the headset's view.
    virtual bool GetMirror() const = 0;
    virtual void SetMirror(bool isOn) = 0;
    // The wearer's current position and facing become the tracking origin.
    virtual void RecenterTracking() = 0;

    // Makes the images the eyes are drawn into, width × height each.
    virtual bool CreateEyeTargets(graph::CGraph& graph, int32_t width, int32_t height) = 0;
    // The size of one eye's image in pixels.
    virtual void GetRecommendedSize(int32_t& width, int32_t& height) const = 0;
    // Eye 0 is the left eye, 1 the right one. The offset is in head space (metres, x to the
    // right); the projection is a row-vector matrix for the given planes.
    virtual geometry::SVector3 GetEyeOffset(int32_t eye) const = 0;
    virtual geometry::SMatrix4 GetEyeProjection(int32_t eye, float nearPlane,
                                                float farPlane) const = 0;
    // Draws go into the eye's image, with its viewport, from BeginEye until EndEye.
    virtual bool BeginEye(int32_t eye) = 0;
    virtual bool EndEye(int32_t eye) = 0;
};
