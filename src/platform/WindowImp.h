// A top-level window of the program on SDL2. It turns SDL's events into the window messages
// of WindowMessage.h and hands them to one virtual handler, keeps the keyboard state that the
// frame reads, and carries the GL window that the graphics device draws into.
#pragma once

#include "platform/DropFiles.h"
#include "platform/GLWindow.h"
#include "platform/InputState.h"
#include "platform/WindowClass.h"
#include "platform/WindowMessage.h"

#include <cstdint>
#include <string>

union SDL_Event;

namespace platform {

class CWindowImp {
public:
    CWindowImp();
    virtual ~CWindowImp();
    CWindowImp(const CWindowImp&) = delete;
    CWindowImp& operator=(const CWindowImp&) = delete;

    // Registers the class if needed and opens the hidden window with the members below;
    // kWmCreate is handled before it returns (a result of -1 there fails the creation).
    bool CreateWindowImp();
    // Sends kWmDestroy while the window still exists, then closes it and releases its class.
    // Nothing happens for a window that is not open.
    void DestroyWindowImp();

    // The message handler; the default handling is DefWindowProc.
    virtual int64_t WindowProc(uint32_t message, uint64_t wParam, int64_t lParam);
    // kWmClose destroys the window; every other message gives 0.
    int64_t DefWindowProc(uint32_t message, uint64_t wParam, int64_t lParam);

    // Removes and dispatches every queued event. False once PostQuitMessage was called; the
    // quit request is consumed by that answer.
    static bool PumpMessages();
    static void PostQuitMessage();
    // Queues a message for this window from any thread; the handler gets lParam as a pointer
    // to the zero-terminated text, which lives until the handler returns.
    bool PostMessage(uint32_t message, uint64_t wParam, const std::string& text);

    void ShowWindow();
    void SetFocus();
    void DragAcceptFiles(bool accept) { m_acceptsFiles = accept; }
    void GetClientSize(int& width, int& height) const;
    // Sets the outer size; with SDL the outer size is the client size.
    void SetWindowSize(int width, int height);
    // The desktop size of the first display.
    static bool GetScreenSize(int& width, int& height);
    // Keeps the screen saver and display power-off away while the program runs.
    static void InhibitScreenSaver();

    bool IsOpen() const { return m_glWindow.GetHandle() != nullptr; }
    // Whether the window has the keyboard focus.
    bool IsActive() const { return m_isActive; }
    // The keys as the window's messages left them; all zero while the window is inactive.
    void GetKeyboardState(CInputState& state) const { state = m_keyboardState; }
    CGLWindow* GetGLWindow() { return &m_glWindow; }
    uint32_t GetWindowId() const;

protected:
    std::string m_className;
    std::string m_title;
    uint32_t m_exStyle = 0;
    uint32_t m_style = 0;
    int32_t m_x = kCwUseDefault;
    int32_t m_y = kCwUseDefault;
    int32_t m_width = kCwUseDefault;
    int32_t m_height = kCwUseDefault;
    CWindowClass m_windowClass;

private:
    static void DispatchEvent(SDL_Event& event);
    static CWindowImp* FindWindow(uint32_t windowId);
    void HandleWindowEvent(const SDL_Event& event);
    void HandleKey(const SDL_Event& event, bool isDown);
    void HandleMouseButton(const SDL_Event& event, bool isDown);
    void SendSize(uint64_t kind);
    void SetActive(bool isActive);

    CGLWindow m_glWindow;
    CWindowImp* m_receiver = this;
    CInputState m_keyboardState;
    bool m_isActive = false;
    bool m_acceptsFiles = false;
    bool m_isDropping = false;
    CDropFiles m_dropFiles;
    bool m_isClassRegistered = false;
};

}  // namespace platform
