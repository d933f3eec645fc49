#include "joypad/JoypadSetting.h"

namespace joypad {

CJoypadSetting::CJoypadSetting()
{
    // Buttons 1 … 12: menu, confirm, fire fluid, next mode, slow, fast, motion playback, clear
    // fluid, motion playback, clear fluid, reset physics, reset the seated centre.
    constexpr int32_t kButtonFunctions[] = {2, 1, 14, 4, 6, 5, 7, 15, 7, 15, 16, 8};
    for (int i = 0; i < static_cast<int>(std::size(kButtonFunctions)); ++i) {
        inputFunctions[5 + i] = kButtonFunctions[i];
    }
}

}  // namespace joypad
