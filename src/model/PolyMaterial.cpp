/*
 * Holds one material's data and forwards display-screen calls to the CDisplayScreen it creates in
 * its constructor, so m_screen is never null while the material exists.
 */
#include "model/PolyMaterial.h"

#include "model/DisplayScreen.h"

#include <algorithm>

CPolyMaterial::CPolyMaterial() : m_screen(std::make_unique<CDisplayScreen>()) {}

CPolyMaterial::~CPolyMaterial() = default;

void CPolyMaterial::Widen(const float (&position)[3])
{
    for (int i = 0; i < 3; ++i) {
        // Because the box starts at FLT_MAX and -FLT_MAX, the first position sets both corners;
        // HasBounds stays false until Widen is called.
        boundsMin[i] = std::min(boundsMin[i], position[i]);
        boundsMax[i] = std::max(boundsMax[i], position[i]);
    }
}

void CPolyMaterial::SetScreenSource(platform::DesktopWindowHandle window, bool showsCursor)
{
    m_screen->SetSource(window, showsCursor);
}

void CPolyMaterial::SetScreenCursor(bool showsCursor)
{
    m_screen->SetShowsCursor(showsCursor);
}

platform::DesktopWindowHandle CPolyMaterial::GetScreenWindow() const
{
    return m_screen->GetWindow();
}

bool CPolyMaterial::ShowsScreenCursor() const
{
    return m_screen->ShowsCursor();
}

bool CPolyMaterial::UpdateDisplayScreen(graph::CGraph& graph)
{
    // A material that is not a display screen, or whose window is 0, captures nothing and reports
    // false.
    if (!isDisplayScreen || m_screen->GetWindow() == 0) return false;
    return m_screen->Update(graph, screenAspectWidth, screenAspectHeight,
                            platform::CDesktopWindows::Get());
}

graph::CTexture* CPolyMaterial::GetScreenTexture() const
{
    if (!isDisplayScreen || m_screen->GetWindow() == 0) return nullptr;
    return m_screen->GetTexture();
}
