// What one controller model does: whether it is used, the function of each input entry and of
// each axis, and each axis's dead-zone level. A new setting has the assignment of a common pad.
#pragma once

#include <array>
#include <cstdint>

namespace joypad {

class CJoypadSetting {
public:
    static constexpr int kEntryCount = 37;
    static constexpr int kAxisCount = 6;
    static constexpr int32_t kMaximumInputFunction = 16;
    static constexpr int32_t kMaximumAxisFunction = 7;

    CJoypadSetting();
    virtual ~CJoypadSetting() = default;

    bool operator==(const CJoypadSetting&) const = default;

    uint8_t isInUse = 1;
    std::array<int32_t, kEntryCount> inputFunctions{};
    std::array<int32_t, kAxisCount> axisFunctions{1, 3, 7, 5, 4, 6};
    std::array<int32_t, kAxisCount> deadZoneLevels{2, 2, 0, 2, 2, 0};
};

}  // namespace joypad
