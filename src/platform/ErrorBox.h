// The program's error message box: caption "Orrimo", owned by the main window once it exists.
// Without a display the text goes to standard error instead.
#pragma once

struct SDL_Window;

namespace platform {

// printf-style, code page 932, cut at 16,383 bytes. Always returns false, so that a failing
// function can end with "return ShowErrorBox(...)".
bool ShowErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The window that owns the message box; null before the main window exists.
void SetMainWindowHandle(SDL_Window* window);
SDL_Window* GetMainWindowHandle();

}  // namespace platform
