// Feeds damaged joypad assignment files to the reader. Whatever it takes must write back to a
// text that reads again into the same assignments.
#include "joypad/JoypadCustomize.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    joypad::CJoypadCustomize customize;
    if (!customize.LoadFromMemory(data, size)) return 0;
    const std::string text = customize.Format();
    joypad::CJoypadCustomize again;
    if (!again.LoadFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size()))
        __builtin_trap();
    if (again.GetSettings() != customize.GetSettings()) __builtin_trap();
    return 0;
}
