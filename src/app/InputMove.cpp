/*
 * Builds one frame's movement request. AddKeys, Add and ApplyAxis mark the wanted directions, and
 * SetAmounts fills the five amounts from the configured speeds, the frame time and the modifiers.
 * ApplyAxis scales an amount in place, so SetAmounts has to run before it, or the scaling is
 * overwritten. Two axes that feed the same amount multiply it twice.
 */
#include "app/InputMove.h"

#include "app/Config.h"
#include "platform/InputState.h"

#include <cmath>

void CInputMove::AddKeys(const platform::CInputState& keys)
{
    const int32_t directionKeys[kDirectionCount] = {'W', 'S', 'A', 'D', 'R',
                                                    'F', 'Q', 'E', 'T', 'G'};
    for (int i = 0; i < kDirectionCount; ++i) {
        // This only ever sets a flag, so directions that other sources added in the same frame are
        // kept.
        if (keys.IsDown(directionKeys[i])) m_directions[i] = true;
    }
}

void CInputMove::SetAmounts(double elapsedSeconds, bool isFast, bool isSlow, const CConfig& config)
{
    const float slow = isSlow ? 0.5f : 1.0f;
    const float seconds = static_cast<float>(elapsedSeconds);
    // For example, moveSpeed 2 over 0.016 s with both fast and slow held gives 0.5 * 3 * 2 * 0.016
    // = 0.048 m.
    const float distance = slow * (isFast ? 3.0f : 1.0f) * config.moveSpeed * seconds;
    const float angle = slow * (isFast ? 120.0f : 60.0f) * config.rotationSpeed * seconds;
    // The order follows EAmount: forward, sideways and vertical share the distance, and turn and
    // pitch share the angle.
    m_amounts = {distance, distance, distance, angle, angle};
}

float CInputMove::GetDeadZone(int32_t deadZoneLevel)
{
    constexpr float kDeadZones[] = {0.0f, 0.05f, 0.1f, 0.2f, 0.3f};
    // An unknown level falls back to 0.2, the same dead zone as level 3.
    if (deadZoneLevel < 0 || deadZoneLevel >= static_cast<int32_t>(std::size(kDeadZones)))
        return 0.2f;
    return kDeadZones[deadZoneLevel];
}

void CInputMove::ApplyAxis(EAxisFunction function, float value, int32_t deadZoneLevel)
{
    struct SAxisTarget {
        EDirection negative;
        EDirection positive;
        EAmount amount;
    };
    // Negative deflections go left, up, forward, up and left; triggers only one way.
    static constexpr SAxisTarget kTargets[kAxisFunctionCount] = {
        {kForward, kForward, kForwardAmount},  // none
        {kLeft, kRight, kSidewaysAmount},      // sideways
        {kUp, kDown, kVerticalAmount},         // vertical
        {kForward, kBack, kForwardAmount},     // forward and back
        {kPitchUp, kPitchDown, kPitchAmount},  // pitch
        {kTurnLeft, kTurnRight, kTurnAmount},  // turn
        {kUp, kUp, kVerticalAmount},           // trigger up
        {kDown, kDown, kVerticalAmount},       // trigger down
    };
    // kAxisNone, an out-of-range function and a NaN or infinite value all leave the request
    // unchanged.
    if (function <= kAxisNone || function >= kAxisFunctionCount || !std::isfinite(value)) return;
    // A trigger rests at -1 and is pressed fully at 1.
    if (function == kAxisTriggerUp || function == kAxisTriggerDown) value = (value + 1.0f) * 0.5f;
    // After the trigger mapping above, a half-pressed trigger reading 0 becomes 0.5 and is
    // compared with the dead zone like a stick.
    const float deadZone = GetDeadZone(deadZoneLevel);
    const float magnitude = std::fabs(value);
    if (magnitude <= deadZone) return;
    const SAxisTarget& target = kTargets[function];
    m_directions[value < 0.0f ? target.negative : target.positive] = true;
    // This rescales the part beyond the dead zone to 0…1, and deflections past 1 count as 1. For
    // example, with dead zone 0.2 and value -0.6 the factor is (0.6 - 0.2) / 0.8 = 0.5, which
    // halves the amount.
    m_amounts[target.amount] *= (std::fmin(magnitude, 1.0f) - deadZone) / (1.0f - deadZone);
}

bool CInputMove::IsMoving() const
{
    for (bool direction : m_directions) {
        // True as soon as any direction is set, whatever the amounts are.
        if (direction) return true;
    }
    return false;
}
