// One board of the menu: its label and text sprite, selection, mark, an optional value slider
// with its value sprite, and where it stands in the world.
#pragma once

#include "foundation/MathTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class CTextSprite;

namespace graph {
class CGraph;
}

// The frame a menu is laid out in: the first board's place and the viewer's axes.
struct SMenuFrame {
    geometry::SVector3 position;
    geometry::SVector3 right{1, 0, 0};
    geometry::SVector3 up{0, 1, 0};
    geometry::SVector3 forward{0, 0, 1};
    geometry::SQuaternion orientation;
};

class CMenuItem {
public:
    enum EMark { kMarkNone = 0, kMarkCircle = 1, kMarkCross = 2, kMarkEmpty = 3 };

    static constexpr int kTextureWidth = 768;
    static constexpr int kTextureHeight = 48;
    static constexpr int kValueTextureWidth = kTextureWidth * 2 / 3;
    // The label's place on the texture, and the width a centred label counts per byte.
    static constexpr int kLabelMargin = 8;
    static constexpr int kCentredBytePixels = 16;

    explicit CMenuItem(std::string label);
    virtual ~CMenuItem();
    CMenuItem(const CMenuItem&) = delete;
    CMenuItem& operator=(const CMenuItem&) = delete;

    const std::string& GetLabel() const { return m_label; }
    // Draws the label (and the value of a slider) into sprites of their own; false, and no
    // board shown, when a sprite cannot be made.
    bool CreateSprites(graph::CGraph& graph, int textSize, int32_t languageIndex, bool isCentred);
    void ReleaseSprites();
    bool HasSprite() const { return m_sprite != nullptr; }
    // A sprite that could not be made is not tried again until the item is shown anew.
    bool HasSpriteFailed() const { return m_hasSpriteFailed; }
    CTextSprite* GetSprite() const { return m_sprite.get(); }
    CTextSprite* GetValueSprite() const { return m_valueSprite.get(); }
    // The label's left edge on its texture.
    static int GetLabelX(size_t labelBytes, bool isCentred);

    void SetSelected(bool isSelected) { m_isSelected = isSelected; }
    bool IsSelected() const { return m_isSelected; }
    void SetMark(int mark) { m_mark = mark; }
    int GetMark() const { return m_mark; }

    // Makes the item a slider; the value is clamped to [minimum, maximum]. The value sprite, if
    // made, shows the new value.
    void SetValue(float value, float minimum, float maximum);
    // A new value within the slider's range, clamped.
    void SetValue(float value);
    bool IsValueItem() const { return m_isValueItem; }
    float GetValue() const { return m_value; }
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    // The value as the value sprite shows it.
    std::string GetValueText() const;
    // The knob's distance from the value board's centre along the right axis, in units of the
    // value board's width: −0.45 at the minimum, 0.45 at the maximum.
    float GetKnobFraction() const;

    void SetPlacement(const geometry::SVector3& position, const SMenuFrame& frame);
    const geometry::SVector3& GetPosition() const { return m_position; }
    const SMenuFrame& GetFrame() const { return m_frame; }

private:
    bool UpdateValueSprite();

    std::string m_label;
    std::unique_ptr<CTextSprite> m_sprite;
    bool m_hasSpriteFailed = false;
    bool m_isSelected = false;
    int m_mark = kMarkNone;
    bool m_isValueItem = false;
    float m_minimum = 0;
    float m_maximum = 1;
    float m_value = 0;
    std::unique_ptr<CTextSprite> m_valueSprite;
    geometry::SVector3 m_position;
    SMenuFrame m_frame;
};
