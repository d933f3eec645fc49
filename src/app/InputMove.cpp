#include "app/InputMove.h"

#include "app/Config.h"
#include "platform/InputState.h"
#include "platform/KeyMapping.h"

void CInputMove::FromKeys(const platform::CInputState& keys, double elapsedSeconds,
                          const CConfig& config)
{
    const int32_t directionKeys[kDirectionCount] = {'W', 'S', 'A', 'D', 'R',
                                                    'F', 'Q', 'E', 'T', 'G'};
    for (int i = 0; i < kDirectionCount; ++i) m_directions[i] = keys.IsDown(directionKeys[i]);
    const bool isFast = keys.IsDown(platform::kVkShift);
    const float slow = keys.IsDown(platform::kVkControl) ? 0.5f : 1.0f;
    const float seconds = static_cast<float>(elapsedSeconds);
    m_distance = slow * (isFast ? 3.0f : 1.0f) * config.moveSpeed * seconds;
    m_angle = slow * (isFast ? 120.0f : 60.0f) * config.rotationSpeed * seconds;
}

bool CInputMove::IsMoving() const
{
    for (bool direction : m_directions) {
        if (direction) return true;
    }
    return false;
}
