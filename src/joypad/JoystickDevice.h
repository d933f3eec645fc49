// One attached game controller: each poll turns its state into 37 on/off input entries
// (directions from the stick and the first hat, then buttons 1 to 32) and six axes in -1 … 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct _SDL_Joystick;

namespace inputdevice {

// A controller's state as the entries are made from it: six axes on the 0 … 65535 scale (X, Y,
// Z, X rotation, Y rotation, Z rotation), the first hat in hundredths of a degree (0 up, 9000
// right; kHatCentred when released) and the 32 buttons (pressed when the top bit is set).
struct SJoystickState {
    static constexpr uint32_t kHatCentred = 0xFFFFFFFF;
    std::array<int32_t, 6> axes{32768, 32768, 32768, 32768, 32768, 32768};
    uint32_t hat = kHatCentred;
    std::array<uint8_t, 32> buttons{};
};

class CJoystickDevice {
public:
    static constexpr int kEntryCount = 37;
    static constexpr int kAxisCount = 6;
    static constexpr int kFirstButtonEntry = 5;
    static constexpr int kLeftEntry = 1;
    static constexpr int kRightEntry = 2;
    static constexpr int kUpEntry = 3;
    static constexpr int kDownEntry = 4;

    CJoystickDevice(_SDL_Joystick* joystick, std::string productName);
    virtual ~CJoystickDevice();
    CJoystickDevice(const CJoystickDevice&) = delete;
    CJoystickDevice& operator=(const CJoystickDevice&) = delete;

    // SDL shares a controller between programs: exclusive use only means reading it in the
    // background too, which the joystick sets for all controllers.
    bool Setup(bool isExclusive);
    // Reads the controller; false (and no input) when it is gone or delivers no data.
    bool Poll();
    // Off drops every input at once; on takes effect at the next poll.
    void SetUse(bool isInUse);
    // The entries and axes of `state`; false (and no input) for a state without data.
    bool Decode(const SJoystickState& state);

    bool IsInUse() const { return m_isInUse; }
    const std::string& GetProductName() const { return m_productName; }
    bool IsValid() const { return m_isValid; }
    bool IsEntryOn(int entry) const { return m_entries[entry] != 0; }
    float GetAxis(int axis) const { return m_axes[axis]; }

private:
    void ClearInput();

    _SDL_Joystick* m_joystick = nullptr;
    bool m_isInUse = true;
    std::string m_productName;
    std::array<int32_t, kEntryCount> m_entries{};
    bool m_isValid = false;
    std::array<float, kAxisCount> m_axes{};
};

}  // namespace inputdevice
