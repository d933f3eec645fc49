/*
 * Show restarts the timer at full opacity; each Update then derives alpha from the milliseconds
 * since Show, hiding the notification once kHideTime has passed.
 */
#include "app/NotificationFade.h"

void CNotificationFade::Show(uint32_t now)
{
    m_shownTime = now;
    m_alpha = 1.0f;
    m_isVisible = true;
}

void CNotificationFade::Update(uint32_t now)
{
    if (!m_isVisible) return;
    const uint32_t elapsed = now - m_shownTime;
    if (elapsed >= kHideTime) {
        m_isVisible = false;
        m_alpha = 0.0f;
    } else if (elapsed >= kFadeStart) {
        // At 1500 ms: 1 - 500 / 1000 = 0.5.
        m_alpha = 1.0f - static_cast<float>(elapsed - kFadeStart) /
                             static_cast<float>(kHideTime - kFadeStart);
    } else {
        m_alpha = 1.0f;
    }
}
