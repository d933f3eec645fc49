// The input-button set: twelve virtual buttons fed once a frame from the VR controllers or one
// joypad, each remembering whether it is held, whether it went down this frame and when it
// pulses. Buttons 0-3 (stick directions) repeat while held, faster and faster; the others pulse
// once when they are released.
#pragma once

#include <array>
#include <cstdint>

class CInputButton {
public:
    static constexpr int kButtonCount = 12;
    // The stick or touchpad directions; the only buttons that repeat.
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;
    static constexpr int kUp = 2;
    static constexpr int kDown = 3;
    static constexpr int kTrigger = 4;
    static constexpr int kMenuButton = 5;
    static constexpr int kGrip = 6;
    static constexpr int kStickPress = 7;
    static constexpr int kFirstRepeatingCount = 4;

    static constexpr uint32_t kFirstInterval = 200;  // milliseconds

    CInputButton();

    // One frame: `isDown` holds the raw state of each button, `now` the time in milliseconds.
    void Update(const std::array<bool, kButtonCount>& isDown, uint32_t now);
    // Everything released without pulses, as when the source goes away.
    void Clear();

    bool IsHeld(int button) const { return m_buttons[button].isHeld != 0; }
    bool IsPressed(int button) const { return m_buttons[button].isPressed != 0; }
    // A repeat tick of a repeating button, or the release of any other one, in this frame.
    bool IsPulsed(int button) const { return m_buttons[button].isPulsed != 0; }
    int GetRepeatCount(int button) const { return m_buttons[button].repeatCount; }

private:
    struct SButton {
        uint8_t isRepeating = 0;
        uint8_t isHeld = 0;
        uint8_t isPressed = 0;
        uint8_t isPulsed = 0;
        uint32_t tickTime = 0;
        uint32_t interval = kFirstInterval;
        int repeatCount = 0;
    };

    static void UpdateButton(SButton& button, bool isDown, uint32_t now);
    static uint32_t NextInterval(int repeatCount);

    std::array<SButton, kButtonCount> m_buttons;
};
