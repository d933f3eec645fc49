// A game pad made in SDL for one test: six axes, 32 buttons and one hat, attached for the
// object's lifetime, set on the 0 … 65535 axis scale of the joystick's input entries.
#pragma once

#include <cstdint>

struct _SDL_Joystick;

namespace test {

class CVirtualPad {
public:
    explicit CVirtualPad(const char* productName = "Test Pad");
    ~CVirtualPad();
    CVirtualPad(const CVirtualPad&) = delete;
    CVirtualPad& operator=(const CVirtualPad&) = delete;

    bool IsAttached() const { return m_joystick != nullptr; }
    void SetAxis(int axis, int32_t raw);
    // Buttons 1 … 32.
    void SetButton(int button, bool isPressed);
    // One of SDL's hat positions.
    void SetHat(uint8_t position);

private:
    int m_index = -1;
    _SDL_Joystick* m_joystick = nullptr;
};

}  // namespace test
