/*
 * Picks SDL's video driver from the environment and keeps SDL video started for the whole process.
 * SelectVideoDriver has to run before SDL starts video, because the driver is read from
 * SDL_VIDEODRIVER.
 */
#include "platform/VideoDriver.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr const char* kOffscreenDriver = "offscreen";

bool HasVariable(const char* name)
{
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return value != nullptr && *value != '\0';
}

}  // namespace

bool SelectVideoDriver()
{
    if (!HasVariable("DISPLAY") && !HasVariable("WAYLAND_DISPLAY")) {
        // The last argument 1 overwrites any SDL_VIDEODRIVER that is already set.
        setenv("SDL_VIDEODRIVER", kOffscreenDriver, 1);
    }
    return IsHeadless();
}

bool KeepVideoStarted()
{
    // The static starts video on the first call only and never stops it, so SDL's start count
    // stays above zero when windows stop video on their own.
    static const bool isStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return isStarted;
}

bool IsHeadless()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && std::strcmp(driver, kOffscreenDriver) == 0;
}

}  // namespace platform
