// What the application and the scene view ask of a headset device.
#pragma once

#include <string>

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
};
