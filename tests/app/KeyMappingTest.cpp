/*
 * Checks how SDL key events become Windows virtual-key codes. In the cases below, letters follow
 * the keycode and digits follow the scancode, so a French layout still gives 'A' and '1'. It also
 * checks that only modifier keys get a left- or right-specific code.
 */
#include "platform/KeyMapping.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(KeyMappingTest, SdlKeysBecomeWindowsVirtualKeys)
{
    struct SCase {
        SDL_Keycode keycode;
        SDL_Scancode scancode;
        int32_t virtualKey;
    };
    // Return and keypad Enter both map to kVkReturn, and left shift and right control map to the
    // generic codes. An unknown key gives 0.
    const SCase cases[] = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, platform::kVkEscape},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, platform::kVkReturn},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, platform::kVkReturn},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, platform::kVkSpace},
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        // A French layout: the key in the place of Q writes 'a' and is VK 'A'; the top-row
        // key that writes '&' is still VK '1'.
        {SDLK_a, SDL_SCANCODE_Q, 'A'},
        {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        {SDLK_F1, SDL_SCANCODE_F1, platform::kVkF1},
        {SDLK_F8, SDL_SCANCODE_F8, platform::kVkF1 + 7},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, platform::kVkPrior},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, platform::kVkNext},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, platform::kVkInsert},
        {SDLK_UP, SDL_SCANCODE_UP, platform::kVkUp},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, platform::kVkDown},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, platform::kVkShift},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, platform::kVkControl},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, platform::kVkNumpad0 + 5},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, platform::kVkOem1},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const SCase& c : cases) {
        // The scancode name in the failure message shows which case failed.
        EXPECT_EQ(platform::MapToVirtualKey(c.keycode, c.scancode), c.virtualKey)
            << SDL_GetScancodeName(c.scancode);
    }
    EXPECT_EQ(platform::MapToSideVirtualKey(SDL_SCANCODE_LSHIFT), platform::kVkLShift);
    EXPECT_EQ(platform::MapToSideVirtualKey(SDL_SCANCODE_RALT), platform::kVkRMenu);
    // A key that has no left or right variant gives 0.
    EXPECT_EQ(platform::MapToSideVirtualKey(SDL_SCANCODE_A), 0);
}

}  // namespace
