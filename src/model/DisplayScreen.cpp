/*
 * Captures a desktop window into a surface sized to the material's aspect ratio and keeps a
 * dynamic texture matching it. Update reads the client size and lets FitSurface choose the surface
 * size. It recreates the surface and texture only when that size changes, captures the client area
 * into the surface's centre, overlays the cursor, then creates or updates the texture. The cursor
 * image is loaded on first use and kept.
 */
#include "model/DisplayScreen.h"

#include "graph/ImageLoader.h"

#include <algorithm>
#include <cstdint>

void CDisplayScreen::SetSource(platform::DesktopWindowHandle window, bool showsCursor)
{
    m_window = window;
    m_showsCursor = showsCursor;
}

void CDisplayScreen::FitSurface(int clientWidth, int clientHeight, int aspectWidth,
                                int aspectHeight, int& width, int& height)
{
    width = clientWidth;
    height = clientHeight;
    // A zero or negative ratio leaves the surface exactly the client size.
    if (aspectWidth <= 0 || aspectHeight <= 0) return;
    const int64_t fittedWidth = int64_t{clientHeight} * aspectWidth / aspectHeight;
    // One side is widened and the other stays the client's. At 16 : 9, an 800 × 600 client gives
    // fittedWidth 600·16/9 = 1066, which is not below 800, so the surface is 1066 × 600. At 1 : 1,
    // fittedWidth 600 is below 800, so the height becomes 800.
    if (fittedWidth < clientWidth) {
        height = static_cast<int>(
            std::min<int64_t>(int64_t{clientWidth} * aspectHeight / aspectWidth, INT32_MAX));
    } else {
        width = static_cast<int>(std::min<int64_t>(fittedWidth, INT32_MAX));
    }
}

bool CDisplayScreen::Update(graph::CGraph& graph, int aspectWidth, int aspectHeight,
                            platform::CDesktopWindows& windows)
{
    if (m_window == 0) return false;
    int clientWidth = 0;
    int clientHeight = 0;
    if (!windows.GetClientSize(m_window, clientWidth, clientHeight)) return false;
    int width = 0;
    int height = 0;
    FitSurface(clientWidth, clientHeight, aspectWidth, aspectHeight, width, height);
    if (!m_surface || m_surface->GetWidth() != width || m_surface->GetHeight() != height) {
        CSurfacePtr surface(new CSurface);
        if (!surface->CreateOpaque(width, height)) return false;
        m_surface = std::move(surface);
    }
    // These offsets centre the client area; for example, (1066 − 800) / 2 = 133 columns.
    const int left = (width - clientWidth) / 2;
    const int top = (height - clientHeight) / 2;
    if (!windows.Capture(m_window, clientWidth, clientHeight, m_surface->GetPixelAddress(left, top),
                         m_surface->GetPitch())) {
        return false;
    }
    if (!m_cursor) {
        m_cursor.reset(LoadImage(kCursorPath));
        if (!m_cursor) return false;  // tried again next frame
    }
    if (m_showsCursor) DrawCursor(left, top, clientWidth, clientHeight, windows);
    if (!m_texture || m_texture->GetWidth() != width || m_texture->GetHeight() != height) {
        auto texture = std::make_unique<graph::CTexture>(&graph);
        // A new or resized texture is made from the surface and returns without a separate dynamic
        // update.
        if (!texture->CreateFromImage(m_surface.get(), false, false, true)) return false;
        m_texture = std::move(texture);
        return true;
    }
    return m_texture->UpdateDynamic(m_surface.get());
}

void CDisplayScreen::DrawCursor(int left, int top, int clientWidth, int clientHeight,
                                platform::CDesktopWindows& windows)
{
    int x = 0;
    int y = 0;
    if (!windows.GetCursorPosition(m_window, x, y)) return;
    const CSurface& cursor = *m_cursor;
    const int bytesPerPixel = cursor.GetBytesPerPixel();
    // Only 4-byte pixels are handled, and only their first three bytes are copied, so the
    // surface's fourth byte is left as it was.
    if (bytesPerPixel != 4) return;
    // Clipped to the client area inside the surface, not to the whole surface.
    const int firstRow = std::max(0, -y);
    const int lastRow = std::min(cursor.GetHeight(), clientHeight - y);
    const int firstColumn = std::max(0, -x);
    const int lastColumn = std::min(cursor.GetWidth(), clientWidth - x);
    for (int row = firstRow; row < lastRow; ++row) {
        for (int column = firstColumn; column < lastColumn; ++column) {
            const uint8_t* source = cursor.GetPixelAddress(column, row);
            if (source[0] == 0 && source[1] == 255 && source[2] == 0) continue;  // the key colour
            uint8_t* target = m_surface->GetPixelAddress(left + x + column, top + y + row);
            std::copy(source, source + 3, target);
        }
    }
}
