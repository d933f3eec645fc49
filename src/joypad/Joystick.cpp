/*
 * Create opens the SDL joystick subsystem and one device per attached controller, Update refreshes
 * SDL's state and has each device poll it, and the readers check the device index before use.
 * Destroy serves both the destructor and Create, so a second Create reopens everything from
 * scratch.
 */
#include "joypad/Joystick.h"

#include "foundation/Trace.h"

#include <SDL.h>

namespace inputdevice {

CJoystick::~CJoystick()
{
    Destroy();
}

void CJoystick::Destroy()
{
    // Devices are cleared before the subsystem quits, so each closes its SDL handle while the
    // subsystem is still running.
    m_devices.clear();
    if (m_isSubsystemStarted) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    m_isSubsystemStarted = false;
}

bool CJoystick::Create(bool isExclusive)
{
    Destroy();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        TraceLine("Joystick: %s\n", SDL_GetError());
        return false;
    }
    m_isSubsystemStarted = true;
    // Exclusive use also reads the controllers while another window is active; shared use only
    // while this program's window is.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, isExclusive ? "1" : "0");
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (joystick == nullptr) continue;  // the others are still taken
        const char* name = SDL_JoystickName(joystick);
        m_devices.push_back(
            std::make_unique<CJoystickDevice>(joystick, name != nullptr ? name : ""));
    }
    for (const auto& device : m_devices) {
        if (!device->Setup(isExclusive)) {
            // One device failing its setup undoes the whole creation: no devices, subsystem
            // stopped.
            Destroy();
            return false;
        }
    }
    return true;
}

bool CJoystick::Update()
{
    // SDL refreshes every controller's state here, and each device's Poll reads those values. Poll
    // results are ignored; a failing device just reports no input.
    if (m_isSubsystemStarted) SDL_JoystickUpdate();
    for (const auto& device : m_devices) device->Poll();
    return true;
}

CJoystickDevice* CJoystick::GetDevice(int device) const
{
    if (device < 0 || device >= GetDeviceCount()) return nullptr;
    return m_devices[device].get();
}

bool CJoystick::IsButtonDown(int device, int entry) const
{
    const CJoystickDevice* found = GetDevice(device);
    if (found == nullptr || entry < 0 || entry >= CJoystickDevice::kEntryCount) return false;
    return found->IsEntryOn(entry);
}

float CJoystick::GetAxis(int device, int axis) const
{
    const CJoystickDevice* found = GetDevice(device);
    if (found == nullptr || axis < 0 || axis >= CJoystickDevice::kAxisCount) return 0.0f;
    return found->GetAxis(axis);
}

}  // namespace inputdevice
