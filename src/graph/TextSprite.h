// Lines of text on a screen sprite: the text is rendered into a CTextSurface, uploaded into a
// dynamic texture and drawn with alpha blending at a pixel position of a virtual 1024 × 1024
// screen (see CSpriteShader for how that screen is placed). Notifications, errors, help and the
// frame rate are shown this way. The owner sets the position, visibility and colours directly;
// a fade is the owner's colour alpha.
#pragma once

#include "graph/SpriteShader.h"
#include "graph/TextSurface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace graph {
class CGraph;
class CTexture;
}  // namespace graph

class CTextSprite {
public:
    explicit CTextSprite(graph::CGraph* graph);
    virtual ~CTextSprite();
    CTextSprite(const CTextSprite&) = delete;
    CTextSprite& operator=(const CTextSprite&) = delete;

    // A width × height pixel panel with characters `characterHeight` pixels high in the font of
    // the interface language (language::kJapanese, kEnglish or kFrench; characters that font
    // lacks come from a font that has them), on a screen quad of the given scale. On failure the
    // sprite that was there stays and GetErrorText says why.
    bool Create(int width, int height, int characterHeight, float scale, int32_t languageIndex);
    // Replaces the whole text (code page 932, lines split at line feeds); line i has its top-left
    // corner at (x, y + i × lineHeight) of the panel. On failure the shown text stays.
    bool SetText(int x, int y, int lineHeight, std::string_view text);
    // Draws with alpha blending, then switches blending off; true without drawing when not
    // visible. The view-projection is as for CSpriteShader::DrawScreen.
    bool Draw(const float* viewProjection, float scalar);

    // Top-left corner of the panel in pixels of the virtual screen.
    void SetPosition(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
    bool IsVisible() const { return m_visible != 0; }
    // Multiplied colour (alpha 0 … 1 fades the panel) and added colour, RGBA.
    void SetColour(float r, float g, float b, float a);
    void SetAddedColour(float r, float g, float b, float a);
    const float* GetColour() const { return m_colour; }
    const float* GetAddedColour() const { return m_addedColour; }

    bool IsCreated() const;
    CTextSurface& GetTextSurface() { return *m_textSurface; }
    CSpriteShader& GetSpriteShader() { return *m_spriteShader; }
    graph::CTexture* GetTexture() { return m_texture.get(); }
    const std::string& GetErrorText() const { return m_errorText; }

    static constexpr float kScreenSize = 1024;

private:
    graph::CGraph* m_graph;
    std::unique_ptr<CTextSurface> m_textSurface;
    std::unique_ptr<graph::CTexture> m_texture;
    std::unique_ptr<CSpriteShader> m_spriteShader;
    int32_t m_x = 0;
    int32_t m_y = 0;
    uint8_t m_visible = 1;
    float m_colour[4] = {1, 1, 1, 1};
    float m_addedColour[4] = {0, 0, 0, 0};
    std::string m_errorText;
};
