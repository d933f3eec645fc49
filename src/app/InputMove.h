// The movement request of one frame: which of the ten directions are asked for and how far each
// goes. Keys, VR stick directions and joypad buttons set directions; the configured speeds, the
// frame time and the fast (Shift) and slow (Ctrl) modifiers set the amounts; joypad axes set a
// direction and scale its amount by how far the stick is deflected.
#pragma once

#include <array>
#include <cstdint>

class CConfig;

namespace platform {
class CInputState;
}

class CInputMove {
public:
    enum EDirection {
        kForward,
        kBack,
        kLeft,
        kRight,
        kUp,
        kDown,
        kTurnLeft,
        kTurnRight,
        kPitchUp,
        kPitchDown,
        kDirectionCount
    };
    enum EAmount {
        kForwardAmount,   // metres, forward and back
        kSidewaysAmount,  // metres, left and right
        kVerticalAmount,  // metres, up and down
        kTurnAmount,      // degrees
        kPitchAmount,     // degrees
        kAmountCount
    };
    // What a joypad axis is assigned to; 0 is no function.
    enum EAxisFunction {
        kAxisNone,
        kAxisSideways,
        kAxisVertical,
        kAxisForward,
        kAxisPitch,
        kAxisTurn,
        kAxisTriggerUp,
        kAxisTriggerDown,
        kAxisFunctionCount
    };

    // The held direction keys W S A D R F Q E T G.
    void AddKeys(const platform::CInputState& keys);
    // The amounts for `elapsedSeconds`: three times the distance and twice the turn when fast,
    // half of both when slow.
    void SetAmounts(double elapsedSeconds, bool isFast, bool isSlow, const CConfig& config);
    void Add(EDirection direction) { m_directions[direction] = true; }
    // A joypad axis deflected to `value` (-1 … 1) with the dead zone of `deadZoneLevel`: beyond
    // the dead zone it sets its direction and scales that amount; within it nothing changes.
    void ApplyAxis(EAxisFunction function, float value, int32_t deadZoneLevel);
    static float GetDeadZone(int32_t deadZoneLevel);

    bool Has(EDirection direction) const { return m_directions[direction]; }
    bool IsMoving() const;
    float GetAmount(EAmount amount) const { return m_amounts[amount]; }

private:
    std::array<bool, kDirectionCount> m_directions{};
    std::array<float, kAmountCount> m_amounts{};
};
