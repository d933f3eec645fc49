/*
 * Formats an error message, converts it from code page 932 to UTF-8 and shows it in an SDL message
 * box owned by the stored main window. When headless, or when the box cannot be shown, the text
 * goes to standard error.
 */
#include "platform/ErrorBox.h"

#include "platform/VideoDriver.h"

#include "foundation/TextConvert.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace platform {

namespace {

SDL_Window* g_mainWindow = nullptr;

constexpr const char* kCaption = "Orrimo";

}  // namespace

bool ShowErrorBox(const char* format, ...)
{
    char buffer[16384];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts longer messages and always ends the buffer with a NUL.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    const std::string text = text::Cp932ToUtf8(buffer);
    if (!IsHeadless() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kCaption, text.c_str(), g_mainWindow) == 0) {
        return false;
    }
    std::fprintf(stderr, "%s: %s\n", kCaption, text.c_str());
    return false;
}

void SetMainWindowHandle(SDL_Window* window)
{
    g_mainWindow = window;
}

SDL_Window* GetMainWindowHandle()
{
    return g_mainWindow;
}

}  // namespace platform
