// What a display-screen material shows: a desktop window's client area, captured every frame
// into a surface of the material's aspect ratio (centred, the border keeping what it held),
// with the mouse cursor drawn over it, and the dynamic texture made from that surface.
#pragma once

#include "graph/Surface.h"
#include "graph/Texture.h"
#include "platform/DesktopWindows.h"

#include <memory>

namespace graph {
class CGraph;
}

class CDisplayScreen {
public:
    static constexpr const char* kCursorPath = "SystemData\\mousecursor.png";

    // The window shown (0: none) and whether the cursor is drawn over it.
    void SetSource(platform::DesktopWindowHandle window, bool showsCursor);
    void SetShowsCursor(bool showsCursor) { m_showsCursor = showsCursor; }
    platform::DesktopWindowHandle GetWindow() const { return m_window; }
    bool ShowsCursor() const { return m_showsCursor; }

    // One frame's capture; false when nothing was shown this frame (no window, a window gone,
    // no cursor image yet, a device failure). The texture keeps the last picture.
    bool Update(graph::CGraph& graph, int aspectWidth, int aspectHeight,
                platform::CDesktopWindows& windows);
    // The texture the material draws with, once a picture was made.
    graph::CTexture* GetTexture() const { return m_texture.get(); }
    const CSurface* GetSurface() const { return m_surface.get(); }

    // The surface size holding a W × H client area at the ratio a : b (integer arithmetic).
    static void FitSurface(int clientWidth, int clientHeight, int aspectWidth, int aspectHeight,
                           int& width, int& height);

private:
    void DrawCursor(int left, int top, int clientWidth, int clientHeight,
                    platform::CDesktopWindows& windows);

    platform::DesktopWindowHandle m_window = 0;
    bool m_showsCursor = true;
    CSurfacePtr m_surface;
    CSurfacePtr m_cursor;
    std::unique_ptr<graph::CTexture> m_texture;
};
