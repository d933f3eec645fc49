/*
 * Computes the per-frame voice settings for one emitter heard by one listener. Calculate measures
 * the distance, divides it by the emitter's curve scaler, and feeds the result to the distance
 * curves, using the built-in defaults where an emitter curve is empty. If the listener has a cone,
 * the emitter's angle off the listener's front then scales or lowers those values. The Doppler
 * factor comes last. The only state kept is the speed of sound, so EvaluateCurve and EvaluateCone
 * can also be used alone.
 */
#include "sound/Audio3D.h"

#include <algorithm>
#include <cmath>

namespace sound {

namespace {

// Cone angles are in radians and are compared exactly against this full circle.
constexpr float kTwoPi = 6.28318530717958647692f;

// These are used only through OrDefault when the emitter's span is empty; static storage keeps the
// returned spans valid.
constexpr SCurvePoint kDefaultLowPassDirect[] = {{0.0f, 1.0f}, {1.0f, 0.75f}};
constexpr SCurvePoint kDefaultLowPassReverb[] = {{0.0f, 0.75f}, {1.0f, 0.75f}};
constexpr SCurvePoint kDefaultReverb[] = {{0.0f, 1.0f}, {1.0f, 0.0f}};

// Without a curve the level falls with the inverse of the distance beyond the scaler.
float EvaluateCurveOrInverse(std::span<const SCurvePoint> curve, float normalizedDistance)
{
    if (!curve.empty()) return CAudio3D::EvaluateCurve(curve, normalizedDistance);
    // For example, a normalised distance of 4 gives 0.25; anything below 1 gives full level.
    return normalizedDistance >= 1.0f ? 1.0f / normalizedDistance : 1.0f;
}

std::span<const SCurvePoint> OrDefault(std::span<const SCurvePoint> curve,
                                       std::span<const SCurvePoint> fallback)
{
    // Returns the fallback only for an empty span; a span with a single point is used as it is.
    return curve.empty() ? fallback : curve;
}

float DopplerFactor(float speedOfSound, const SListener& listener, const SEmitter& emitter,
                    const SVector3& emitterToListener, float distance)
{
    // A scaler of zero or less turns Doppler off and gives a factor of 1.
    if (emitter.dopplerScaler <= 0.0f) return 1.0f;
    float listenerComponent = 0.0f;
    float emitterComponent = 0.0f;
    // At zero distance there is no direction, so both components stay zero and the factor works
    // out to speed over speed, which is 1.
    if (distance > 0.0f) {
        // Projects each velocity onto the emitter-to-listener direction. A positive listener
        // component means the listener is moving away from the emitter, and a positive emitter
        // component means the emitter is moving towards the listener.
        listenerComponent = geometry::Dot(emitterToListener, listener.velocity) / distance;
        emitterComponent = geometry::Dot(emitterToListener, emitter.velocity) / distance;
    }
    // Neither party may outrun the (scaled) sound it makes or hears.
    float scaledSpeed = speedOfSound / emitter.dopplerScaler;
    // Only the upper end is capped; a receding party keeps its full negative component.
    listenerComponent = std::min(listenerComponent, scaledSpeed);
    emitterComponent = std::min(emitterComponent, scaledSpeed);
    // For example, with a speed of sound of 343.5, a scaler of 1, a still listener and an emitter
    // approaching at 34.35, this gives 343.5 / 309.15, about 1.111, a raised pitch.
    float factor = (speedOfSound - emitter.dopplerScaler * listenerComponent) /
                   (speedOfSound - emitter.dopplerScaler * emitterComponent);
    // NaN arises for zero over zero and falls back to no shift.
    return std::isnan(factor) ? 1.0f : factor;
}

}  // namespace

// The points are taken in ascending distance order. The loop stops at the first point whose
// distance is above the input. For example, with (0, 1)-(1, 0.75): 0.5 gives alpha 0.5 and 0.875,
// and 2 runs off the end and gives 0.75. A single-point curve always returns its one setting.
float CAudio3D::EvaluateCurve(std::span<const SCurvePoint> curve, float normalizedDistance)
{
    if (curve.empty()) return 1.0f;
    size_t i = 1;
    while (i < curve.size() && normalizedDistance >= curve[i].distance) ++i;
    if (i == curve.size()) return curve.back().setting;
    const SCurvePoint& before = curve[i - 1];
    const SCurvePoint& after = curve[i];
    float alpha = (normalizedDistance - before.distance) / (after.distance - before.distance);
    return before.setting + alpha * (after.setting - before.setting);
}

float CAudio3D::EvaluateCone(float distance, float angle, float innerAngle, float outerAngle,
                             float innerValue, float outerValue)
{
    // Both angles zero means there is no inner zone, so the outer value applies everywhere.
    if (innerAngle == 0.0f && outerAngle == 0.0f) return outerValue;
    // Both angles a full circle means the inner zone covers every direction.
    if (innerAngle == kTwoPi && outerAngle == kTwoPi) return innerValue;
    float halfInner = innerAngle / 2.0f;
    float halfOuter = outerAngle / 2.0f;
    // At the apex there is no direction: the inner value holds.
    if (distance <= 1e-7f || angle <= halfInner) return innerValue;
    if (angle <= halfOuter) {
        // For example, with an inner angle of π/2, an outer angle of π and an angle of 3π/8, the
        // half angles are π/4 and π/2, so alpha is 0.5 and the value is halfway.
        float alpha = (angle - halfInner) / (halfOuter - halfInner);
        return innerValue + alpha * (outerValue - innerValue);
    }
    return outerValue;
}

SDspSettings CAudio3D::Calculate(const SListener& listener, const SEmitter& emitter) const
{
    SDspSettings settings;
    // Both directions are kept: one feeds Doppler, the other the relative position and the cone
    // angle.
    SVector3 emitterToListener = listener.position - emitter.position;
    SVector3 listenerToEmitter = emitter.position - listener.position;
    float distance = geometry::Length(emitterToListener);
    settings.distance = distance;
    // A scaler of zero or less counts as 1, which also avoids a division by zero.
    float scaler = emitter.curveDistanceScaler > 0.0f ? emitter.curveDistanceScaler : 1.0f;
    float normalizedDistance = distance / scaler;

    // top × front gives the right axis. With top (0, 1, 0) and front (0, 0, 1) it gives (1, 0, 0),
    // matching x right in this left-handed frame.
    SVector3 right = geometry::Cross(listener.top, listener.front);
    // The projections are only true components if front and top are orthonormal, as SListener
    // requires.
    settings.relativePosition = {geometry::Dot(listenerToEmitter, right),
                                 geometry::Dot(listenerToEmitter, listener.top),
                                 geometry::Dot(listenerToEmitter, listener.front)};

    settings.volume = EvaluateCurveOrInverse(emitter.volumeCurve, normalizedDistance);
    settings.lowFrequencyLevel =
        EvaluateCurveOrInverse(emitter.lowFrequencyCurve, normalizedDistance);
    settings.lowPassDirectCoefficient = EvaluateCurve(
        OrDefault(emitter.lowPassDirectCurve, kDefaultLowPassDirect), normalizedDistance);
    settings.lowPassReverbCoefficient = EvaluateCurve(
        OrDefault(emitter.lowPassReverbCurve, kDefaultLowPassReverb), normalizedDistance);
    settings.reverbLevel =
        EvaluateCurve(OrDefault(emitter.reverbCurve, kDefaultReverb), normalizedDistance);

    // Without a cone the distance-curve values stand unchanged.
    if (listener.cone != nullptr) {
        const SCone& cone = *listener.cone;
        // The front direction is dotted with the unnormalised offset, so dividing by the distance
        // gives the cosine. At zero distance the cosine is taken as 1, which is angle 0.
        float cosine =
            distance > 0.0f ? geometry::Dot(listener.front, listenerToEmitter) / distance : 1.0f;
        // The clamp keeps acos defined when rounding pushes the cosine slightly past ±1.
        float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
        auto coneValue = [&](float inner, float outer) {
            return EvaluateCone(distance, angle, cone.innerAngle, cone.outerAngle, inner, outer);
        };
        float volume = coneValue(cone.innerVolume, cone.outerVolume);
        settings.volume *= volume;
        // The same cone volume also scales the low-frequency level.
        settings.lowFrequencyLevel *= volume;
        float lowPass = coneValue(cone.innerLPF, cone.outerLPF);
        // The cone's LPF value is subtracted from both low-pass coefficients, and the result is
        // floored at 0 (fully closed).
        settings.lowPassDirectCoefficient =
            std::max(0.0f, settings.lowPassDirectCoefficient - lowPass);
        settings.lowPassReverbCoefficient =
            std::max(0.0f, settings.lowPassReverbCoefficient - lowPass);
        settings.reverbLevel *= coneValue(cone.innerReverb, cone.outerReverb);
    }

    // Doppler uses the raw distance, not the normalised one.
    settings.dopplerFactor =
        DopplerFactor(m_speedOfSound, listener, emitter, emitterToListener, distance);
    return settings;
}

}  // namespace sound
