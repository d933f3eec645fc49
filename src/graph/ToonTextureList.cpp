/*
 * Loads the ten toon ramp bitmaps as mipmapped, non-anisotropic, non-dynamic textures into a fixed
 * array indexed by ramp number minus one, and frees them from the last to the first.
 */
#include "graph/ToonTextureList.h"

#include "graph/ImageLoader.h"
#include "graph/Texture.h"

#include <cstdio>

namespace graph {

CToonTextureList::CToonTextureList() = default;

CToonTextureList::~CToonTextureList()
{
    Release();
}

bool CToonTextureList::Load(CGraph* graph)
{
    // A failed image or texture returns false and keeps the ramps loaded before it; Get returns
    // null for the rest.
    Release();
    for (int n = 1; n <= 10; ++n) {
        char path[64];
        // %02d gives toon01 through toon10.
        std::snprintf(path, sizeof(path), "SystemData\\toon%02d.bmp", n);
        CSurfacePtr image(LoadImage(path));
        if (!image) return false;
        auto texture = std::make_unique<CTexture>(graph);
        if (!texture->CreateFromImage(image.get(), false, true, false)) return false;
        m_textures[n - 1] = std::move(texture);
    }
    return true;
}

void CToonTextureList::Release()
{
    for (int i = 9; i >= 0; --i) m_textures[i].reset();
}

CTexture* CToonTextureList::Get(int n) const
{
    return n >= 1 && n <= 10 ? m_textures[n - 1].get() : nullptr;
}

}  // namespace graph
