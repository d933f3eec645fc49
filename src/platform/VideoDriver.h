// The choice between a real display and SDL's offscreen video driver.
#pragma once

namespace platform {

// Without a display (neither DISPLAY nor WAYLAND_DISPLAY is set) selects SDL's offscreen
// driver. True when the program runs headless, also when the offscreen driver was asked for.
bool SelectVideoDriver();

// Starts SDL video once for the rest of the process, so that the GL driver stays loaded from
// the start-up dialog to the main window instead of being unloaded and loaded again.
bool KeepVideoStarted();

// Whether windows are offscreen: SDL_VIDEODRIVER is "offscreen".
bool IsHeadless();

}  // namespace platform
