// An SDL2 window that carries OpenGL 4.5 core contexts. With the "offscreen" video driver
// (SDL_VIDEODRIVER=offscreen) the window is never shown and the contexts come from EGL, which
// is how the tests run without a display.
#pragma once

#include <string>

struct SDL_Window;

namespace platform {

class CGLWindow {
public:
    CGLWindow() = default;
    virtual ~CGLWindow();
    CGLWindow(const CGLWindow&) = delete;
    CGLWindow& operator=(const CGLWindow&) = delete;

    // Starts SDL video and opens the window (hidden when not visible).
    bool Create(const char* title, int width, int height, bool visible);
    void Destroy();

    // A new GL 4.5 core context on this window, made current; null on failure.
    void* CreateContext();
    void DestroyContext(void* context);
    bool MakeCurrent(void* context);
    void SwapBuffers();
    void GetDrawableSize(int& width, int& height) const;

    SDL_Window* GetHandle() const { return m_window; }
    const std::string& GetError() const { return m_error; }

private:
    SDL_Window* m_window = nullptr;
    bool m_videoStarted = false;
    std::string m_error;
};

}  // namespace platform
