// Picking a bone by pointing: the bone nearest to the index fingertip is the candidate; a
// candidate that stays nearest for 2000 ms is selected, and another 2000 ms pass before the
// next candidate is taken.
#pragma once

namespace leapmotion {

class CBonePointing {
public:
    static constexpr float kSelectMilliseconds = 2000.0f;
    static constexpr float kPauseMilliseconds = 2000.0f;

    enum class EResult {
        kNone,       // no candidate, or pausing after a selection
        kCandidate,  // a new candidate: the preparation notice
        kWaiting,    // the candidate stays: GetElapsedMilliseconds says how long
        kSelected,   // the candidate is selected this frame; the pause begins
    };

    // `candidate` is the index of the nearest bone, or −1 while no hand points.
    EResult Update(int candidate, float elapsedMilliseconds);
    int GetCandidate() const { return m_candidate; }
    float GetElapsedMilliseconds() const { return m_elapsed; }

private:
    int m_candidate = -1;
    float m_elapsed = 0.0f;
    bool m_isPausing = false;
};

}  // namespace leapmotion
