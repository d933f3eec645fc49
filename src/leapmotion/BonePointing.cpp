/*
 * A per-frame timer: a new candidate restarts it, the same one accumulates toward selection, and a
 * pause then ignores input.
 */
#include "leapmotion/BonePointing.h"

namespace leapmotion {

CBonePointing::EResult CBonePointing::Update(int candidate, float elapsedMilliseconds)
{
    if (m_isPausing) {
        m_elapsed += elapsedMilliseconds;
        if (m_elapsed < kPauseMilliseconds) return EResult::kNone;
        // The old candidate is forgotten, so this same call reports kCandidate again.
        m_isPausing = false;
        m_candidate = -1;
    }
    if (candidate < 0) {
        m_candidate = -1;
        m_elapsed = 0.0f;
        return EResult::kNone;
    }
    if (candidate != m_candidate) {
        m_candidate = candidate;
        m_elapsed = 0.0f;
        return EResult::kCandidate;
    }
    m_elapsed += elapsedMilliseconds;
    if (m_elapsed < kSelectMilliseconds) return EResult::kWaiting;
    m_isPausing = true;
    m_elapsed = 0.0f;
    return EResult::kSelected;
}

}  // namespace leapmotion
