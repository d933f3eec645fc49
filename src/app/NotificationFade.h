// When a notification is shown and how opaque it is: fully visible for a second after it was
// shown, fading linearly to transparent during the next second, hidden from then on.
#pragma once

#include <cstdint>

class CNotificationFade {
public:
    static constexpr uint32_t kFadeStart = 1000;  // ms after showing
    static constexpr uint32_t kHideTime = 2000;   // ms after showing

    void Show(uint32_t now);
    void Hide() { m_isVisible = false; }
    // Moves the fade to `now`; the alpha and visibility below are those of that moment.
    void Update(uint32_t now);

    bool IsVisible() const { return m_isVisible; }
    float GetAlpha() const { return m_alpha; }
    uint32_t GetShownTime() const { return m_shownTime; }

private:
    uint32_t m_shownTime = 0;
    float m_alpha = 1.0f;
    bool m_isVisible = false;
};
