#include "app/InputButton.h"

CInputButton::CInputButton()
{
    for (int i = 0; i < kFirstRepeatingCount; ++i) m_buttons[i].isRepeating = 1;
}

void CInputButton::Update(const std::array<bool, kButtonCount>& isDown, uint32_t now)
{
    for (int i = 0; i < kButtonCount; ++i) UpdateButton(m_buttons[i], isDown[i], now);
}

void CInputButton::Clear()
{
    for (SButton& button : m_buttons) {
        const uint8_t isRepeating = button.isRepeating;
        button = SButton{};
        button.isRepeating = isRepeating;
    }
}

void CInputButton::UpdateButton(SButton& button, bool isDown, uint32_t now)
{
    if (!isDown) {
        // A non-repeating button pulses in the frame it is let go.
        button.isPulsed = button.isRepeating == 0 && button.isHeld != 0 ? 1 : 0;
        button.isHeld = 0;
        button.isPressed = 0;
        button.repeatCount = 0;
        button.interval = kFirstInterval;
        return;
    }
    if (button.isHeld == 0) {
        button.isHeld = 1;
        button.isPressed = 1;
        button.isPulsed = 0;
        if (button.isRepeating == 0) return;
        button.isPulsed = 1;
        button.repeatCount = 1;
        button.interval = kFirstInterval;
        button.tickTime = now;
        return;
    }
    button.isPressed = 0;
    if (button.isRepeating == 0) return;
    // A pulse lasts one frame.
    if (button.isPulsed != 0) {
        button.isPulsed = 0;
        return;
    }
    if (now - button.tickTime < button.interval) return;
    button.isPulsed = 1;
    ++button.repeatCount;
    button.tickTime = now;
    button.interval = NextInterval(button.repeatCount);
}

// Ticks come at 0, 200, 400, 600 and 800 ms, then every 100 ms, every 50 ms once more than 14
// have come and every 25 ms from the 30th on.
uint32_t CInputButton::NextInterval(int repeatCount)
{
    if (repeatCount >= 30) return 25;
    if (repeatCount > 14) return 50;
    if (repeatCount > 4) return 100;
    return kFirstInterval;
}
