/*
 * Builds SDL events by hand and queues them with SDL_PushEvent, so keys, mouse actions, window
 * events and file drops reach the program's event loop as if the user made them. Each event is
 * addressed to a window by its SDL window ID, and each function returns false once a push is
 * refused.
 */
#include "platform/EventInjection.h"

#include <SDL.h>

namespace platform {

namespace {

bool Push(SDL_Event& event)
{
    // SDL_PushEvent returns 1 when the event is queued, 0 when an event filter dropped it and a
    // negative value on error; only 1 counts as success.
    return SDL_PushEvent(&event) == 1;
}

}  // namespace

bool PushKey(uint32_t windowId, const char* keyName, bool isDown)
{
    // Key names are SDL's, and an unknown name queues nothing. The key code follows from the
    // scancode under the current keyboard layout.
    const SDL_Scancode scancode = SDL_GetScancodeFromName(keyName);
    if (scancode == SDL_SCANCODE_UNKNOWN) return false;
    SDL_Event event{};
    event.type = isDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId;
    event.key.state = isDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    return Push(event);
}

bool PushKeyPress(uint32_t windowId, const char* keyName)
{
    // The release is queued only after the press was.
    return PushKey(windowId, keyName, true) && PushKey(windowId, keyName, false);
}

bool PushWindowEvent(uint32_t windowId, uint8_t windowEvent, int32_t data1, int32_t data2)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = windowEvent;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return Push(event);
}

bool PushDropFiles(uint32_t windowId, const std::vector<std::string>& osPaths)
{
    SDL_Event event{};
    event.type = SDL_DROPBEGIN;
    event.drop.windowID = windowId;
    if (!Push(event)) return false;
    for (const std::string& path : osPaths) {
        event = SDL_Event{};
        event.type = SDL_DROPFILE;
        event.drop.windowID = windowId;
        // An SDL_DROPFILE event carries a string from SDL's allocator that its consumer frees with
        // SDL_free. Here it is freed only when the push fails and no consumer will see it.
        event.drop.file = SDL_strdup(path.c_str());
        if (!Push(event)) {
            SDL_free(event.drop.file);
            return false;
        }
    }
    event = SDL_Event{};
    event.type = SDL_DROPCOMPLETE;
    event.drop.windowID = windowId;
    return Push(event);
}

bool PushMouseButton(uint32_t windowId, uint8_t button, bool isDown, int32_t x, int32_t y,
                     uint8_t clicks)
{
    SDL_Event event{};
    event.type = isDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.button = button;
    event.button.state = isDown ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return Push(event);
}

bool PushMouseMotion(uint32_t windowId, int32_t x, int32_t y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId;
    event.motion.x = x;
    event.motion.y = y;
    return Push(event);
}

bool PushMouseWheel(uint32_t windowId, int32_t notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId;
    // Under SDL's normal direction, positive notches scroll away from the user.
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(event);
}

}  // namespace platform
