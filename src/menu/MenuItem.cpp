/*
 * Turns one menu item's label, and a slider's value, into text sprites, and keeps the slider value
 * inside its range. CreateSprites rebuilds both sprites from nothing and records whether that
 * failed. SetValue redraws the value sprite when one exists. GetKnobFraction turns the value into
 * the knob's offset on the value board.
 */
#include "menu/MenuItem.h"

#include "graph/TextSprite.h"

#include <algorithm>
#include <cstdio>

CMenuItem::CMenuItem(std::string label) : m_label(std::move(label)) {}

CMenuItem::~CMenuItem() = default;

// A centred label counts 16 pixels per byte, so a 10-byte label starts at (768 − 160) / 2 = 304. A
// label over 48 bytes gives a negative x.
int CMenuItem::GetLabelX(size_t labelBytes, bool isCentred)
{
    if (!isCentred) return kLabelMargin;
    return (kTextureWidth - kCentredBytePixels * static_cast<int>(labelBytes)) / 2;
}

bool CMenuItem::CreateSprites(graph::CGraph& graph, int textSize, int32_t languageIndex,
                              bool isCentred)
{
    // The failure flag is raised here so that each early return below leaves it set. m_sprite is
    // only assigned at the end, so a failed call leaves HasSprite false.
    ReleaseSprites();
    m_hasSpriteFailed = true;
    // Scale 1: the sprites are only textures here; the boards place them in the world.
    auto sprite = std::make_unique<CTextSprite>(&graph);
    if (!sprite->Create(kTextureWidth, kTextureHeight, textSize, 1.0f, languageIndex) ||
        !sprite->SetText(GetLabelX(m_label.size(), isCentred), kLabelMargin, kTextureHeight,
                         m_label)) {
        return false;
    }
    if (m_isValueItem) {
        auto valueSprite = std::make_unique<CTextSprite>(&graph);
        if (!valueSprite->Create(kValueTextureWidth, kTextureHeight, textSize, 1.0f,
                                 languageIndex)) {
            return false;
        }
        // The value sprite must be in place before UpdateValueSprite, which draws into
        // m_valueSprite.
        m_valueSprite = std::move(valueSprite);
        if (!UpdateValueSprite()) {
            m_valueSprite.reset();
            return false;
        }
    }
    m_sprite = std::move(sprite);
    m_hasSpriteFailed = false;
    return true;
}

void CMenuItem::ReleaseSprites()
{
    m_valueSprite.reset();
    m_sprite.reset();
    m_hasSpriteFailed = false;
}

void CMenuItem::SetValue(float value, float minimum, float maximum)
{
    m_isValueItem = true;
    m_minimum = minimum;
    // A maximum below the minimum collapses the range: SetValue(5, 2, 1) keeps 2 as both ends and
    // clamps the value to 2.
    m_maximum = std::max(minimum, maximum);
    SetValue(value);
}

void CMenuItem::SetValue(float value)
{
    // A value that is no number keeps the slider where it was.
    if (value != value) return;
    m_value = std::clamp(value, m_minimum, m_maximum);
    if (m_valueSprite) UpdateValueSprite();
}

std::string CMenuItem::GetValueText() const
{
    char text[64];
    // %f prints six decimals, so a value of 0.5 shows as 0.500000.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(m_value));
    return text;
}

float CMenuItem::GetKnobFraction() const
{
    const float range = m_maximum - m_minimum;
    // An empty range puts the knob at the left end, −0.45. With range 0 to 2 and value 1.5, the
    // knob sits at 0.75 × 0.9 − 0.45 = 0.225.
    const float position = range > 0.0f ? (m_value - m_minimum) / range : 0.0f;
    return position * 0.9f - 0.45f;
}

bool CMenuItem::UpdateValueSprite()
{
    return m_valueSprite->SetText(kLabelMargin, kLabelMargin, kTextureHeight, GetValueText());
}

void CMenuItem::SetPlacement(const geometry::SVector3& position, const SMenuFrame& frame)
{
    m_position = position;
    m_frame = frame;
}
