// The keyboard state of one frame: 256 bytes indexed by virtual-key code, bit 7 set while the
// key is down and bit 0 toggled by every press, as the Windows keyboard state has them.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

class CInputState {
public:
    static constexpr uint8_t kDown = 0x80;
    static constexpr uint8_t kToggled = 0x01;

    void Clear() { m_keys.fill(0); }
    bool IsDown(int32_t virtualKey) const { return (At(virtualKey) & kDown) != 0; }
    bool IsClear() const
    {
        for (uint8_t key : m_keys) {
            if (key != 0) return false;
        }
        return true;
    }

    uint8_t& operator[](int32_t virtualKey) { return m_keys[static_cast<uint8_t>(virtualKey)]; }
    uint8_t operator[](int32_t virtualKey) const { return At(virtualKey); }
    const uint8_t* GetBytes() const { return m_keys.data(); }

private:
    uint8_t At(int32_t virtualKey) const { return m_keys[static_cast<uint8_t>(virtualKey)]; }

    std::array<uint8_t, 256> m_keys{};
};

}  // namespace platform
