// Window messages, styles and codes with the values of the Windows API, so that the handlers
// and their tables read as the message table they implement. SDL events are translated into
// these by CWindowImp.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t kWmCreate = 0x0001;
constexpr uint32_t kWmDestroy = 0x0002;
constexpr uint32_t kWmSize = 0x0005;
constexpr uint32_t kWmActivate = 0x0006;
constexpr uint32_t kWmClose = 0x0010;
constexpr uint32_t kWmKeyDown = 0x0100;
constexpr uint32_t kWmKeyUp = 0x0101;
constexpr uint32_t kWmSysCommand = 0x0112;
constexpr uint32_t kWmMouseMove = 0x0200;
constexpr uint32_t kWmLButtonDown = 0x0201;
constexpr uint32_t kWmLButtonUp = 0x0202;
constexpr uint32_t kWmLButtonDblClk = 0x0203;
constexpr uint32_t kWmRButtonDown = 0x0204;
constexpr uint32_t kWmRButtonUp = 0x0205;
constexpr uint32_t kWmRButtonDblClk = 0x0206;
constexpr uint32_t kWmMButtonDown = 0x0207;
constexpr uint32_t kWmMButtonUp = 0x0208;
constexpr uint32_t kWmMButtonDblClk = 0x0209;
constexpr uint32_t kWmMouseWheel = 0x020A;
constexpr uint32_t kWmDropFiles = 0x0233;
constexpr uint32_t kWmUser = 0x0400;

// Kinds of kWmSize (wParam).
constexpr uint64_t kSizeRestored = 0;
constexpr uint64_t kSizeMinimized = 1;
constexpr uint64_t kSizeMaximized = 2;

// kWmActivate (wParam).
constexpr uint64_t kWaInactive = 0;
constexpr uint64_t kWaActive = 1;

// One notch of the wheel.
constexpr int kWheelDelta = 120;

// Window styles.
constexpr uint32_t kWsPopup = 0x80000000u;
constexpr uint32_t kWsCaption = 0x00C00000u;
constexpr uint32_t kWsSysMenu = 0x00080000u;
constexpr uint32_t kWsThickFrame = 0x00040000u;
constexpr uint32_t kWsMinimizeBox = 0x00020000u;
constexpr uint32_t kWsMaximizeBox = 0x00010000u;
constexpr uint32_t kWsOverlappedWindow =
    kWsCaption | kWsSysMenu | kWsThickFrame | kWsMinimizeBox | kWsMaximizeBox;

// Class styles.
constexpr uint32_t kCsVRedraw = 0x0001;
constexpr uint32_t kCsHRedraw = 0x0002;
constexpr uint32_t kCsDblClks = 0x0008;
constexpr uint32_t kCsOwnDc = 0x0020;

// Position or size chosen by the system.
constexpr int32_t kCwUseDefault = static_cast<int32_t>(0x80000000u);

inline uint32_t LowWord(uint64_t value)
{
    return static_cast<uint32_t>(value & 0xFFFF);
}
inline uint32_t HighWord(uint64_t value)
{
    return static_cast<uint32_t>((value >> 16) & 0xFFFF);
}
inline int64_t MakeLParam(int low, int high)
{
    return static_cast<int64_t>((static_cast<uint32_t>(high) & 0xFFFF) << 16 |
                                (static_cast<uint32_t>(low) & 0xFFFF));
}

}  // namespace platform
