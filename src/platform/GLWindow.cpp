/*
 * Wraps one SDL window that holds OpenGL 4.5 core contexts. Create starts SDL video, sets the GL
 * attributes and opens the window; Destroy undoes both in reverse order, and each Create's start
 * of video is matched by one stop. Contexts are made on the window, and callers pass them back to
 * make them current, delete them and swap buffers.
 */
#include "platform/GLWindow.h"

#include <SDL.h>

namespace platform {

CGLWindow::~CGLWindow()
{
    Destroy();
}

bool CGLWindow::Create(const char* title, int width, int height, bool visible)
{
    // Calling Destroy first lets one object be created again without leaking the earlier window or
    // start of video.
    Destroy();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        m_error = SDL_GetError();
        return false;
    }
    // SDL counts starts of each subsystem, and the flag makes Destroy stop video only as often as
    // this object started it.
    m_videoStarted = true;
    // GL attributes are set before the window exists, because SDL reads them when it sets the
    // window up for OpenGL.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The device layer renders into its own framebuffers; the window's needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    flags |= visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                height, flags);
    if (m_window == nullptr) {
        m_error = SDL_GetError();
        // Destroy here stops the video subsystem that this call started.
        Destroy();
        return false;
    }
    return true;
}

void CGLWindow::Destroy()
{
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoStarted = false;
    }
}

void* CGLWindow::CreateContext()
{
    if (m_window == nullptr) return nullptr;
    // SDL makes the new context current on the window.
    SDL_GLContext context = SDL_GL_CreateContext(m_window);
    if (context == nullptr) {
        m_error = SDL_GetError();
        return nullptr;
    }
    // A swap interval of 0 turns off waiting for vertical sync on the current context.
    SDL_GL_SetSwapInterval(0);
    return context;
}

void CGLWindow::DestroyContext(void* context)
{
    if (context == nullptr) return;
    // The context is detached first if it is current, so the thread is not left with a deleted
    // current context.
    if (SDL_GL_GetCurrentContext() == context) SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

bool CGLWindow::MakeCurrent(void* context)
{
    return m_window != nullptr && SDL_GL_MakeCurrent(m_window, context) == 0;
}

void CGLWindow::SwapBuffers()
{
    if (m_window != nullptr) SDL_GL_SwapWindow(m_window);
}

void CGLWindow::GetDrawableSize(int& width, int& height) const
{
    width = height = 0;
    // The drawable size is in pixels and can differ from the window size on high-DPI displays.
    if (m_window != nullptr) SDL_GL_GetDrawableSize(m_window, &width, &height);
}

}  // namespace platform
