/*
 * Converts one SDL joystick into the entry and axis arrays the rest of the program reads. Poll
 * samples SDL's axes, first hat and buttons into an SJoystickState on the 0 … 65535 and
 * hundredths-of-a-degree scales. Decode then turns that state into entries and normalised axes.
 * ClearInput is the common reset whenever the device stops giving input.
 */
#include "joypad/JoystickDevice.h"

#include <SDL.h>

#include <algorithm>

namespace inputdevice {

namespace {

constexpr int32_t kLowThreshold = 16382;   // at or below: left or up
constexpr int32_t kHighThreshold = 49152;  // at or above: right or down
// A state whose six axes all read this is no data.
constexpr int32_t kNoDataAxis = 32767;

}  // namespace

CJoystickDevice::CJoystickDevice(SDL_Joystick* joystick, std::string productName)
    : m_joystick(joystick), m_productName(std::move(productName))
{
}

CJoystickDevice::~CJoystickDevice()
{
    if (m_joystick != nullptr) SDL_JoystickClose(m_joystick);
}

bool CJoystickDevice::Setup(bool isExclusive)
{
    (void)isExclusive;
    // Only a missing SDL handle fails, and that device is left with no input.
    if (m_joystick != nullptr) return true;
    ClearInput();
    return false;
}

void CJoystickDevice::ClearInput()
{
    m_entries.fill(0);
    m_axes.fill(0.0f);
    m_isValid = false;
}

void CJoystickDevice::SetUse(bool isInUse)
{
    // Only a change from on to off clears, so other calls keep the current values until the next
    // poll.
    if (m_isInUse && !isInUse) ClearInput();
    m_isInUse = isInUse;
}

bool CJoystickDevice::Poll()
{
    // The controller is not touched, so the input stays as SetUse cleared it.
    if (!m_isInUse) return true;
    if (m_joystick == nullptr || !SDL_JoystickGetAttached(m_joystick)) {
        ClearInput();
        return false;
    }
    SJoystickState state;
    // Axes beyond six and buttons beyond 32 are ignored, and missing ones keep the state's centred
    // defaults. SDL's −32768 … 32767 is shifted to 0 … 65535, so a resting 0 becomes 32768.
    const int axisCount = std::min(SDL_JoystickNumAxes(m_joystick), kAxisCount);
    for (int axis = 0; axis < axisCount; ++axis) {
        state.axes[axis] = SDL_JoystickGetAxis(m_joystick, axis) + 32768;
    }
    if (SDL_JoystickNumHats(m_joystick) > 0) {
        switch (SDL_JoystickGetHat(m_joystick, 0)) {
            case SDL_HAT_UP:
                state.hat = 0;
                break;
            case SDL_HAT_RIGHTUP:
                state.hat = 4500;
                break;
            case SDL_HAT_RIGHT:
                state.hat = 9000;
                break;
            case SDL_HAT_RIGHTDOWN:
                state.hat = 13500;
                break;
            case SDL_HAT_DOWN:
                state.hat = 18000;
                break;
            case SDL_HAT_LEFTDOWN:
                state.hat = 22500;
                break;
            case SDL_HAT_LEFT:
                state.hat = 27000;
                break;
            case SDL_HAT_LEFTUP:
                state.hat = 31500;
                break;
            default:
                break;
        }
    }
    const int buttonCount =
        std::min(SDL_JoystickNumButtons(m_joystick), static_cast<int>(state.buttons.size()));
    for (int button = 0; button < buttonCount; ++button) {
        state.buttons[button] = SDL_JoystickGetButton(m_joystick, button) != 0 ? 0x80 : 0;
    }
    return Decode(state);
}

bool CJoystickDevice::Decode(const SJoystickState& state)
{
    // Cleared first so that a rejected state leaves no stale entries or axes.
    ClearInput();
    if (std::all_of(state.axes.begin(), state.axes.end(),
                    [](int32_t axis) { return axis == kNoDataAxis; })) {
        return false;
    }
    const int32_t x = state.axes[0];
    const int32_t y = state.axes[1];
    // Example: SDL x = −20000 is stored as 12768, at or below 16382, so the left entry is on; x =
    // 0 (32768) turns on neither side.
    m_entries[kLeftEntry] = x <= kLowThreshold ? 1 : 0;
    m_entries[kRightEntry] = x >= kHighThreshold ? 1 : 0;
    m_entries[kUpEntry] = y <= kLowThreshold ? 1 : 0;
    m_entries[kDownEntry] = y >= kHighThreshold ? 1 : 0;
    // Only the four straight hat positions count; diagonals set nothing.
    if ((state.hat & 0xFFFF) != 0xFFFF) {
        switch (state.hat) {
            case 0:
                m_entries[kUpEntry] = 1;
                break;
            case 9000:
                m_entries[kRightEntry] = 1;
                break;
            case 18000:
                m_entries[kDownEntry] = 1;
                break;
            case 27000:
                m_entries[kLeftEntry] = 1;
                break;
            default:
                break;
        }
    }
    for (size_t button = 0; button < state.buttons.size(); ++button) {
        m_entries[kFirstButtonEntry + button] = (state.buttons[button] & 0x80) != 0 ? 1 : 0;
    }
    for (int axis = 0; axis < kAxisCount; ++axis) {
        // Back to −1 … 1: 12768 gives (12768 − 32768) ÷ 32768 ≈ −0.61, and 65535 gives just under
        // 1.
        m_axes[axis] = static_cast<float>(state.axes[axis] - 32768) / 32768.0f;
    }
    m_isValid = true;
    return true;
}

}  // namespace inputdevice
