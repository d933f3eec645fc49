// The 3D calculation on its own: curves, the listener cone, Doppler and the listener's frame.
#include "sound/Audio3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using sound::CAudio3D;
using sound::SCone;
using sound::SCurvePoint;
using sound::SDspSettings;
using sound::SEmitter;
using sound::SListener;

constexpr float kPi = 3.14159265358979323846f;
constexpr SCurvePoint kLinear[] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
constexpr SCurvePoint kReverb[] = {{0.0f, 0.5f}, {0.75f, 1.0f}, {1.0f, 0.0f}};
constexpr SCone kListenerCone{
    kPi * 5.0f / 6.0f, kPi * 11.0f / 6.0f, 1.0f, 0.75f, 0.0f, 0.25f, 0.708f, 1.0f};

SEmitter VoiceAt(float x, float y, float z)
{
    SEmitter emitter;
    emitter.position = {x, y, z};
    emitter.innerRadius = 2.0f;
    emitter.curveDistanceScaler = 14.0f;
    emitter.volumeCurve = kLinear;
    emitter.reverbCurve = kReverb;
    return emitter;
}

TEST(Audio3DTest, CurvesInterpolateAndHoldTheirLastPoint)
{
    struct SCase {
        float distance;
        float expected;
    };
    const SCase cases[] = {{0.0f, 0.5f},   {0.375f, 0.75f}, {0.75f, 1.0f},
                           {0.875f, 0.5f}, {1.0f, 0.0f},    {3.0f, 0.0f}};
    for (const SCase& entry : cases) {
        EXPECT_FLOAT_EQ(CAudio3D::EvaluateCurve(kReverb, entry.distance), entry.expected)
            << entry.distance;
    }
}

TEST(Audio3DTest, DistanceDrivesVolumeLowPassAndReverb)
{
    CAudio3D audio3D;
    SListener listener;
    SDspSettings settings = audio3D.Calculate(listener, VoiceAt(0.0f, 0.0f, 7.0f));
    EXPECT_FLOAT_EQ(settings.distance, 7.0f);
    EXPECT_FLOAT_EQ(settings.volume, 0.5f);
    EXPECT_FLOAT_EQ(settings.lowPassDirectCoefficient, 0.875f);  // default (0, 1)-(1, 0.75)
    EXPECT_FLOAT_EQ(settings.lowPassReverbCoefficient, 0.75f);
    EXPECT_NEAR(settings.reverbLevel, 0.8333333f, 1e-6f);
    EXPECT_FLOAT_EQ(settings.dopplerFactor, 1.0f);

    // Without a volume curve the level falls as 1 / distance beyond the scaler.
    SEmitter inverse = VoiceAt(0.0f, 0.0f, 28.0f);
    inverse.volumeCurve = {};
    EXPECT_FLOAT_EQ(audio3D.Calculate(listener, inverse).volume, 0.5f);
}

TEST(Audio3DTest, ListenerConeScalesBehindTheListener)
{
    CAudio3D audio3D;
    SListener listener;
    listener.cone = &kListenerCone;
    SDspSettings front = audio3D.Calculate(listener, VoiceAt(0.0f, 0.0f, 7.0f));
    SDspSettings behind = audio3D.Calculate(listener, VoiceAt(0.0f, 0.0f, -7.0f));
    EXPECT_FLOAT_EQ(front.volume, 0.5f);
    EXPECT_FLOAT_EQ(behind.volume, 0.5f * 0.75f);
    EXPECT_NEAR(front.reverbLevel, 0.8333333f * 0.708f, 1e-6f);
    EXPECT_NEAR(behind.reverbLevel, 0.8333333f, 1e-6f);
    // The low-pass values are subtracted.
    EXPECT_FLOAT_EQ(front.lowPassDirectCoefficient, 0.875f);
    EXPECT_FLOAT_EQ(behind.lowPassDirectCoefficient, 0.625f);
    EXPECT_FLOAT_EQ(behind.lowPassReverbCoefficient, 0.5f);
    // Between the cones (90 degrees off: a sixth of the way from 75 to 165 degrees).
    SDspSettings side = audio3D.Calculate(listener, VoiceAt(7.0f, 0.0f, 0.0f));
    EXPECT_NEAR(side.volume, 0.5f * (1.0f - 0.25f / 6.0f), 1e-5f);
    // At the listener's own position the inner values hold.
    EXPECT_FLOAT_EQ(audio3D.Calculate(listener, VoiceAt(0.0f, 0.0f, 0.0f)).volume, 1.0f);
}

TEST(Audio3DTest, DopplerRaisesThePitchOfAnApproachingSound)
{
    CAudio3D audio3D(343.5f);
    SListener listener;
    SEmitter emitter = VoiceAt(0.0f, 0.0f, 10.0f);
    emitter.velocity = {0.0f, 0.0f, -34.35f};
    EXPECT_NEAR(audio3D.Calculate(listener, emitter).dopplerFactor, 343.5f / (343.5f - 34.35f),
                1e-5f);
    emitter.velocity = {0.0f, 0.0f, 34.35f};
    EXPECT_NEAR(audio3D.Calculate(listener, emitter).dopplerFactor, 343.5f / (343.5f + 34.35f),
                1e-5f);
    // A listener running towards the sound hears it higher too.
    emitter.velocity = {};
    listener.velocity = {0.0f, 0.0f, 34.35f};
    EXPECT_NEAR(audio3D.Calculate(listener, emitter).dopplerFactor, (343.5f + 34.35f) / 343.5f,
                1e-5f);
    // Sideways motion changes nothing; a zero scaler switches Doppler off.
    listener.velocity = {20.0f, 0.0f, 0.0f};
    EXPECT_FLOAT_EQ(audio3D.Calculate(listener, emitter).dopplerFactor, 1.0f);
    emitter.dopplerScaler = 0.0f;
    listener.velocity = {0.0f, 0.0f, 100.0f};
    EXPECT_FLOAT_EQ(audio3D.Calculate(listener, emitter).dopplerFactor, 1.0f);
}

TEST(Audio3DTest, RelativePositionIsInTheListenersLeftHandedFrame)
{
    CAudio3D audio3D;
    SListener listener;
    listener.position = {1.0f, 1.0f, 1.0f};
    // Looking along +x with y up: +z is then on the listener's left.
    listener.front = {1.0f, 0.0f, 0.0f};
    SDspSettings settings = audio3D.Calculate(listener, VoiceAt(1.0f, 3.0f, 4.0f));
    EXPECT_FLOAT_EQ(settings.relativePosition.x, -3.0f);
    EXPECT_FLOAT_EQ(settings.relativePosition.y, 2.0f);
    EXPECT_FLOAT_EQ(settings.relativePosition.z, 0.0f);
}

}  // namespace
