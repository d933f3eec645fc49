/*
 * Attaches an SDL virtual game-controller joystick for the object's lifetime and drives its axes,
 * buttons and hat through an opened handle to it.
 */
#include "VirtualPad.h"

#include <SDL.h>

namespace test {

CVirtualPad::CVirtualPad(const char* productName)
{
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = 6;
    description.nbuttons = 32;
    description.nhats = 1;
    description.name = productName;
    m_index = SDL_JoystickAttachVirtualEx(&description);
    // On a failure here or above, m_joystick stays null, so IsAttached reports false.
    if (m_index < 0) return;
    // The pad's state is set through the opened joystick; the program under test opens its own.
    m_joystick = SDL_JoystickOpen(m_index);
}

CVirtualPad::~CVirtualPad()
{
    if (m_joystick != nullptr) SDL_JoystickClose(m_joystick);
    if (m_index >= 0) SDL_JoystickDetachVirtual(m_index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void CVirtualPad::SetAxis(int axis, int32_t raw)
{
    // Shifts the 0 … 65535 scale onto SDL's signed range: raw 0 becomes -32768 and 65535 becomes
    // 32767.
    SDL_JoystickSetVirtualAxis(m_joystick, axis, static_cast<int16_t>(raw - 32768));
}

void CVirtualPad::SetButton(int button, bool isPressed)
{
    // SDL numbers buttons from zero, so button 1 is SDL button 0.
    SDL_JoystickSetVirtualButton(m_joystick, button - 1, isPressed ? SDL_PRESSED : SDL_RELEASED);
}

void CVirtualPad::SetHat(uint8_t position)
{
    SDL_JoystickSetVirtualHat(m_joystick, 0, position);
}

}  // namespace test
