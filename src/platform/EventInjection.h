// Input put into the event queue as if it came from the user: the headless run presses its
// keys this way, and tests drive windows and dialogs with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A key by its SDL name ("Escape", "Return", "Tab", "Down", "A", ...); false for an unknown
// name or when the queue is not running.
bool PushKey(uint32_t windowId, const char* keyName, bool isDown);
// Down and up.
bool PushKeyPress(uint32_t windowId, const char* keyName);
// SDL_WINDOWEVENT_... with its two data values.
bool PushWindowEvent(uint32_t windowId, uint8_t windowEvent, int32_t data1 = 0, int32_t data2 = 0);
// One drop of several files (OS paths), as the system reports it: begin, the files, complete.
bool PushDropFiles(uint32_t windowId, const std::vector<std::string>& osPaths);
// button: 1 left, 2 middle, 3 right.
bool PushMouseButton(uint32_t windowId, uint8_t button, bool isDown, int32_t x, int32_t y,
                     uint8_t clicks = 1);
bool PushMouseMotion(uint32_t windowId, int32_t x, int32_t y);
bool PushMouseWheel(uint32_t windowId, int32_t notches);

}  // namespace platform
