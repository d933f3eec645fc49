/*
 * Turns SDL key events into Windows virtual-key codes. Letters and digits come from the
 * layout-dependent keycode; every other key comes from its scancode, that is, its position on the
 * keyboard. Scancodes go through contiguous ranges first and then a table. A second function gives
 * the left or right code for the modifier keys.
 */
#include "platform/KeyMapping.h"

#include <SDL.h>

namespace platform {

namespace {

struct SScancodeKey {
    SDL_Scancode scancode;
    int32_t virtualKey;
};

// Both Shift, Ctrl and Alt keys, and both Enter keys, map to one generic code each; the
// side-specific codes come from MapToSideVirtualKey.
constexpr SScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_RETURN, kVkReturn},
    {SDL_SCANCODE_KP_ENTER, kVkReturn},
    {SDL_SCANCODE_ESCAPE, kVkEscape},
    {SDL_SCANCODE_BACKSPACE, kVkBack},
    {SDL_SCANCODE_TAB, kVkTab},
    {SDL_SCANCODE_SPACE, kVkSpace},
    {SDL_SCANCODE_LSHIFT, kVkShift},
    {SDL_SCANCODE_RSHIFT, kVkShift},
    {SDL_SCANCODE_LCTRL, kVkControl},
    {SDL_SCANCODE_RCTRL, kVkControl},
    {SDL_SCANCODE_LALT, kVkMenu},
    {SDL_SCANCODE_RALT, kVkMenu},
    {SDL_SCANCODE_PAUSE, kVkPause},
    {SDL_SCANCODE_CAPSLOCK, kVkCapital},
    {SDL_SCANCODE_PAGEUP, kVkPrior},
    {SDL_SCANCODE_PAGEDOWN, kVkNext},
    {SDL_SCANCODE_END, kVkEnd},
    {SDL_SCANCODE_HOME, kVkHome},
    {SDL_SCANCODE_LEFT, kVkLeft},
    {SDL_SCANCODE_UP, kVkUp},
    {SDL_SCANCODE_RIGHT, kVkRight},
    {SDL_SCANCODE_DOWN, kVkDown},
    {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot},
    {SDL_SCANCODE_INSERT, kVkInsert},
    {SDL_SCANCODE_DELETE, kVkDelete},
    {SDL_SCANCODE_LGUI, kVkLWin},
    {SDL_SCANCODE_RGUI, kVkRWin},
    {SDL_SCANCODE_APPLICATION, kVkApps},
    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply},
    {SDL_SCANCODE_KP_PLUS, kVkAdd},
    {SDL_SCANCODE_KP_MINUS, kVkSubtract},
    {SDL_SCANCODE_KP_PERIOD, kVkDecimal},
    {SDL_SCANCODE_KP_DIVIDE, kVkDivide},
    {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock},
    {SDL_SCANCODE_SCROLLLOCK, kVkScroll},
    {SDL_SCANCODE_SEMICOLON, kVkOem1},
    {SDL_SCANCODE_EQUALS, kVkOemPlus},
    {SDL_SCANCODE_COMMA, kVkOemComma},
    {SDL_SCANCODE_MINUS, kVkOemMinus},
    {SDL_SCANCODE_PERIOD, kVkOemPeriod},
    {SDL_SCANCODE_SLASH, kVkOem2},
    {SDL_SCANCODE_GRAVE, kVkOem3},
    {SDL_SCANCODE_LEFTBRACKET, kVkOem4},
    {SDL_SCANCODE_BACKSLASH, kVkOem5},
    {SDL_SCANCODE_RIGHTBRACKET, kVkOem6},
    {SDL_SCANCODE_APOSTROPHE, kVkOem7},
};

int32_t MapScancode(int32_t scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return 'A' + (scancode - SDL_SCANCODE_A);
    }
    // SDL orders the digit row 1..9, 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return '1' + (scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        // Keypad 1 to 9 map to kVkNumpad0 + 1 to + 9, 0x61 to 0x69.
        return kVkNumpad0 + 1 + (scancode - SDL_SCANCODE_KP_1);
    }
    if (scancode == SDL_SCANCODE_KP_0) return kVkNumpad0;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return kVkF1 + (scancode - SDL_SCANCODE_F1);
    }
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
        // F13 to F24 continue after F12: F24 gives 0x70 + 12 + 11 = 0x87, which is kVkF24.
        return kVkF1 + 12 + (scancode - SDL_SCANCODE_F13);
    }
    for (const SScancodeKey& key : kScancodeKeys) {
        if (key.scancode == scancode) return key.virtualKey;
    }
    // Scancodes that are neither in a range nor in the table have no code and return 0.
    return 0;
}

}  // namespace

int32_t MapToVirtualKey(int32_t sdlKeycode, int32_t sdlScancode)
{
    // SDL letter keycodes are the lowercase ASCII letters, and they are shifted to the uppercase
    // codes that virtual keys use.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
    return MapScancode(sdlScancode);
}

int32_t MapToSideVirtualKey(int32_t sdlScancode)
{
    // Only the six modifier scancodes have a side-specific code.
    switch (sdlScancode) {
        case SDL_SCANCODE_LSHIFT:
            return kVkLShift;
        case SDL_SCANCODE_RSHIFT:
            return kVkRShift;
        case SDL_SCANCODE_LCTRL:
            return kVkLControl;
        case SDL_SCANCODE_RCTRL:
            return kVkRControl;
        case SDL_SCANCODE_LALT:
            return kVkLMenu;
        case SDL_SCANCODE_RALT:
            return kVkRMenu;
        default:
            return 0;
    }
}

}  // namespace platform
