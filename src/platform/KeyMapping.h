// Windows virtual-key codes, and the mapping from SDL keys to them, so that the 256-byte key
// state and the keyboard command tables keep their Windows codes.
#pragma once

#include <cstdint>

namespace platform {

constexpr int32_t kVkLButton = 0x01;
constexpr int32_t kVkRButton = 0x02;
constexpr int32_t kVkMButton = 0x04;
constexpr int32_t kVkBack = 0x08;
constexpr int32_t kVkTab = 0x09;
constexpr int32_t kVkReturn = 0x0D;
constexpr int32_t kVkShift = 0x10;
constexpr int32_t kVkControl = 0x11;
constexpr int32_t kVkMenu = 0x12;  // Alt
constexpr int32_t kVkPause = 0x13;
constexpr int32_t kVkCapital = 0x14;
constexpr int32_t kVkEscape = 0x1B;
constexpr int32_t kVkSpace = 0x20;
constexpr int32_t kVkPrior = 0x21;  // Page Up
constexpr int32_t kVkNext = 0x22;   // Page Down
constexpr int32_t kVkEnd = 0x23;
constexpr int32_t kVkHome = 0x24;
constexpr int32_t kVkLeft = 0x25;
constexpr int32_t kVkUp = 0x26;
constexpr int32_t kVkRight = 0x27;
constexpr int32_t kVkDown = 0x28;
constexpr int32_t kVkSnapshot = 0x2C;
constexpr int32_t kVkInsert = 0x2D;
constexpr int32_t kVkDelete = 0x2E;
// '0'-'9' and 'A'-'Z' are their ASCII codes.
constexpr int32_t kVkLWin = 0x5B;
constexpr int32_t kVkRWin = 0x5C;
constexpr int32_t kVkApps = 0x5D;
constexpr int32_t kVkNumpad0 = 0x60;
constexpr int32_t kVkMultiply = 0x6A;
constexpr int32_t kVkAdd = 0x6B;
constexpr int32_t kVkSubtract = 0x6D;
constexpr int32_t kVkDecimal = 0x6E;
constexpr int32_t kVkDivide = 0x6F;
constexpr int32_t kVkF1 = 0x70;
constexpr int32_t kVkF24 = 0x87;
constexpr int32_t kVkNumLock = 0x90;
constexpr int32_t kVkScroll = 0x91;
constexpr int32_t kVkLShift = 0xA0;
constexpr int32_t kVkRShift = 0xA1;
constexpr int32_t kVkLControl = 0xA2;
constexpr int32_t kVkRControl = 0xA3;
constexpr int32_t kVkLMenu = 0xA4;
constexpr int32_t kVkRMenu = 0xA5;
constexpr int32_t kVkOem1 = 0xBA;  // ;:
constexpr int32_t kVkOemPlus = 0xBB;
constexpr int32_t kVkOemComma = 0xBC;
constexpr int32_t kVkOemMinus = 0xBD;
constexpr int32_t kVkOemPeriod = 0xBE;
constexpr int32_t kVkOem2 = 0xBF;  // /?
constexpr int32_t kVkOem3 = 0xC0;  // `~
constexpr int32_t kVkOem4 = 0xDB;  // [{
constexpr int32_t kVkOem5 = 0xDC;  // \|
constexpr int32_t kVkOem6 = 0xDD;  // ]}
constexpr int32_t kVkOem7 = 0xDE;  // '"

// The key as a window message reports it (Shift, Ctrl and Alt as their generic codes); 0 for a
// key without a code. Letters and digits follow the keyboard layout, as on Windows; every
// other key follows its position.
int32_t MapToVirtualKey(int32_t sdlKeycode, int32_t sdlScancode);

// The side-specific code that the key state also sets for Shift, Ctrl and Alt; 0 otherwise.
int32_t MapToSideVirtualKey(int32_t sdlScancode);

}  // namespace platform
