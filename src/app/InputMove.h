// The movement request of one frame: which of the ten directions are asked for and how far
// each goes, from the keys held (W S A D R F Q E T G, Shift three times the distance and twice
// the turn, Ctrl half of both) and the configured speeds.
#pragma once

#include <cstdint>

class CConfig;

namespace platform {
class CInputState;
}

class CInputMove {
public:
    enum EDirection {
        kForward,
        kBack,
        kLeft,
        kRight,
        kUp,
        kDown,
        kTurnLeft,
        kTurnRight,
        kPitchUp,
        kPitchDown,
        kDirectionCount
    };

    void FromKeys(const platform::CInputState& keys, double elapsedSeconds, const CConfig& config);
    bool Has(EDirection direction) const { return m_directions[direction]; }
    bool IsMoving() const;

    float GetDistance() const { return m_distance; }  // metres, the same on the three axes
    float GetAngle() const { return m_angle; }        // degrees, turn and pitch

private:
    bool m_directions[kDirectionCount] = {};
    float m_distance = 0.0f;
    float m_angle = 0.0f;
};
