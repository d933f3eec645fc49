// The 3D audio calculation for one single-channel emitter heard by a listener: the volume,
// low-pass, reverb-send and Doppler settings a voice applies each frame. The coordinate system
// is left-handed (x right, y up, z forward), the scene's own, and distances are in metres.
#pragma once

#include "foundation/MathTypes.h"

#include <span>

namespace sound {

using SVector3 = geometry::SVector3;

// One point of a distance curve; distances are normalised by the emitter's curve scaler.
struct SCurvePoint {
    float distance;
    float setting;
};

// Directionality of the listener. Within half the inner angle of the front direction the inner
// values hold, beyond half the outer angle the outer values; between them they are interpolated.
// Volume and reverb are scalers, LPF is subtracted from the low-pass coefficient.
struct SCone {
    float innerAngle;
    float outerAngle;
    float innerVolume;
    float outerVolume;
    float innerLPF;
    float outerLPF;
    float innerReverb;
    float outerReverb;
};

struct SListener {
    SVector3 front{0.0f, 0.0f, 1.0f};  // unit length, orthogonal to top
    SVector3 top{0.0f, 1.0f, 0.0f};
    SVector3 position;
    SVector3 velocity;  // metres per second
    const SCone* cone = nullptr;
};

// An empty curve selects the default: the inverse-distance law for volume and low-frequency
// level, (0, 1)-(1, 0.75) for the direct low-pass, a constant 0.75 for the reverb low-pass and
// (0, 1)-(1, 0) for the reverb send.
struct SEmitter {
    SVector3 position;
    SVector3 velocity;
    float channelRadius = 0.0f;
    float innerRadius = 0.0f;
    float innerRadiusAngle = 0.0f;
    float curveDistanceScaler = 1.0f;
    float dopplerScaler = 1.0f;
    std::span<const SCurvePoint> volumeCurve;
    std::span<const SCurvePoint> lowFrequencyCurve;
    std::span<const SCurvePoint> lowPassDirectCurve;
    std::span<const SCurvePoint> lowPassReverbCurve;
    std::span<const SCurvePoint> reverbCurve;
};

struct SDspSettings {
    float volume = 1.0f;                    // distance curve times listener cone
    float lowFrequencyLevel = 1.0f;         // for a low-frequency speaker
    float lowPassDirectCoefficient = 1.0f;  // 1 leaves the signal unfiltered, 0 closes it
    float lowPassReverbCoefficient = 1.0f;
    float reverbLevel = 0.0f;
    float dopplerFactor = 1.0f;
    float distance = 0.0f;
    // Listener to emitter in the listener's frame: x right, y up, z front.
    SVector3 relativePosition;
};

class CAudio3D {
public:
    explicit CAudio3D(float speedOfSound = 343.5f) : m_speedOfSound(speedOfSound) {}

    float GetSpeedOfSound() const { return m_speedOfSound; }
    SDspSettings Calculate(const SListener& listener, const SEmitter& emitter) const;

    // Piecewise-linear curve value; past the last point the last value holds.
    static float EvaluateCurve(std::span<const SCurvePoint> curve, float normalizedDistance);
    // Cone value for an emitter seen `angle` radians off the front direction.
    static float EvaluateCone(float distance, float angle, float innerAngle, float outerAngle,
                              float innerValue, float outerValue);

private:
    float m_speedOfSound;
};

}  // namespace sound
