// Every game controller attached when it is created, in the order the system lists them; polled
// once a frame into each controller's input entries and axes.
#pragma once

#include "joypad/JoystickDevice.h"

#include <memory>
#include <vector>

namespace inputdevice {

class CJoystick {
public:
    CJoystick() = default;
    virtual ~CJoystick();
    CJoystick(const CJoystick&) = delete;
    CJoystick& operator=(const CJoystick&) = delete;

    // Opens every attached controller; true also when there is none. Controllers attached
    // later are not seen. Exclusive use reads them while another window is active too.
    bool Create(bool isExclusive);
    // Polls every controller; always true (a controller that cannot be read gives no input).
    bool Update();
    int GetDeviceCount() const { return static_cast<int>(m_devices.size()); }
    // False or 0 for a device, entry or axis out of range.
    bool IsButtonDown(int device, int entry) const;
    float GetAxis(int device, int axis) const;
    CJoystickDevice* GetDevice(int device) const;

private:
    void Destroy();

    bool m_isSubsystemStarted = false;
    std::vector<std::unique_ptr<CJoystickDevice>> m_devices;
};

}  // namespace inputdevice
