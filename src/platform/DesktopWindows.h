// The desktop's top-level windows, for display screens: their titles, the size of their client
// area, a copy of what it shows and where the mouse cursor is over it. It speaks to the X server
// named by DISPLAY over a connection of its own (the program's window may not be on X at all);
// without one it lists no window and every query fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A window handle; 0 is none.
using DesktopWindowHandle = uint64_t;

struct SDesktopWindow {
    DesktopWindowHandle handle = 0;
    std::string title;  // code page 932
};

class CDesktopWindows {
public:
    CDesktopWindows();
    ~CDesktopWindows();
    CDesktopWindows(const CDesktopWindows&) = delete;
    CDesktopWindows& operator=(const CDesktopWindows&) = delete;

    // The connection shared by the program's display screens, opened on first use. Main thread
    // only.
    static CDesktopWindows& Get();

    bool IsAvailable();
    // Visible, not minimised top-level windows with a title, in the server's stacking order.
    std::vector<SDesktopWindow> List();
    // False for a window that no longer exists or is not mapped.
    bool GetClientSize(DesktopWindowHandle window, int& width, int& height);
    // Copies the client area (`width` × `height`, as GetClientSize gave it) into 32-bit
    // red-green-blue-alpha pixels, alpha 255. Parts of the window outside the screen keep what
    // the target held. False when the window is gone or its size changed.
    bool Capture(DesktopWindowHandle window, int width, int height, uint8_t* pixels, int pitch);
    // The pointer position in the window's client coordinates (it may lie outside).
    bool GetCursorPosition(DesktopWindowHandle window, int& x, int& y);

private:
    bool Open();

    struct SConnection;
    SConnection* m_connection = nullptr;
    bool m_isOpenTried = false;
    std::string m_triedName;
};

}  // namespace platform
