/*
 * Ties a CTextSurface, a texture uploaded from its image and a screen CSpriteShader into one
 * drawable text panel. Create builds all three or none. SetText renders into the surface and then
 * re-uploads the texture. Draw wraps the sprite's screen draw in a switch to alpha blending and
 * back. IsCreated checks that all three exist before SetText and Draw use them.
 */
#include "graph/TextSprite.h"

#include "graph/Graph.h"
#include "graph/Texture.h"

namespace {

constexpr int kAlphaBlend = 1;
constexpr int kOpaque = 0;

}  // namespace

CTextSprite::CTextSprite(graph::CGraph* graph) : m_graph(graph) {}

CTextSprite::~CTextSprite() = default;

bool CTextSprite::Create(int width, int height, int characterHeight, float scale,
                         int32_t languageIndex)
{
    m_errorText.clear();
    // Built beside the current sprite and swapped in whole, so a failure keeps what is shown.
    auto textSurface = std::make_unique<CTextSurface>();
    // Any failure returns before the members are touched, so the new objects are destroyed and the
    // old panel stays.
    if (!textSurface->Create(width, height, characterHeight, languageIndex)) {
        m_errorText = textSurface->GetErrorText();
        return false;
    }
    auto texture = std::make_unique<graph::CTexture>(m_graph);
    if (!texture->CreateFromImage(textSurface->GetSurface(), false, false, true)) {
        m_errorText = "the text texture could not be created\n";
        return false;
    }
    auto spriteShader = std::make_unique<CSpriteShader>(m_graph);
    // The virtual screen is kScreenSize pixels in both directions.
    if (!spriteShader->CreateScreen(width, height, kScreenSize, kScreenSize, scale)) {
        m_errorText = spriteShader->GetErrorText();
        return false;
    }
    m_textSurface = std::move(textSurface);
    m_texture = std::move(texture);
    m_spriteShader = std::move(spriteShader);
    return true;
}

bool CTextSprite::IsCreated() const
{
    return m_textSurface != nullptr && m_texture != nullptr && m_spriteShader != nullptr;
}

bool CTextSprite::SetText(int x, int y, int lineHeight, std::string_view text)
{
    if (!IsCreated()) {
        m_errorText = "the text sprite has not been created\n";
        return false;
    }
    if (!m_textSurface->SetText(x, y, lineHeight, text)) {
        m_errorText = m_textSurface->GetErrorText();
        return false;
    }
    // If this upload fails, the surface already holds the new text while the texture still shows
    // the previous one.
    if (!m_texture->UpdateDynamic(m_textSurface->GetSurface())) {
        m_errorText = "the text texture could not be updated\n";
        return false;
    }
    return true;
}

bool CTextSprite::Draw(const float* viewProjection, float scalar)
{
    // Visibility is tested first, so a hidden sprite reports success even before Create.
    if (!IsVisible()) return true;
    if (!IsCreated()) return false;
    m_graph->SetBlendMode(kAlphaBlend);
    const bool drawn = m_spriteShader->DrawScreen(m_texture.get(), m_x, m_y, viewProjection, scalar,
                                                  m_colour, m_addedColour);
    // Blending is set back to opaque whether or not the draw succeeded.
    m_graph->SetBlendMode(kOpaque);
    return drawn;
}

void CTextSprite::SetColour(float r, float g, float b, float a)
{
    m_colour[0] = r;
    m_colour[1] = g;
    m_colour[2] = b;
    m_colour[3] = a;
}

void CTextSprite::SetAddedColour(float r, float g, float b, float a)
{
    m_addedColour[0] = r;
    m_addedColour[1] = g;
    m_addedColour[2] = b;
    m_addedColour[3] = a;
}
