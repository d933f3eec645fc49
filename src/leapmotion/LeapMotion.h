// The hand tracker: the frame notice converts the tracker's hands into the scene's axes and
// stores them under their locks (on whatever thread the source delivers on); the main thread's
// Update copies them out once per frame and evaluates palm velocity and the index-finger flick.
#pragma once

#include "foundation/CriticalObject.h"
#include "foundation/MathTypes.h"
#include "leapmotion/HandPlacement.h"
#include "leapmotion/HandSource.h"
#include "leapmotion/LeapHand.h"
#include "leapmotion/TrackedFrame.h"

#include <memory>
#include <string>

namespace leapmotion {

class CLeapMotion {
public:
    // A fist held at least this long and then opened into a pointing index finger flicks.
    static constexpr float kFlickMilliseconds = 100.0f;
    static constexpr float kMetresPerMillimetre = 0.001f;

    explicit CLeapMotion(bool isHeadMounted);
    // The tracker's notices, on the tracker's thread.
    virtual void OnConnect();
    virtual void OnFrame(const STrackedFrame& frame);
    virtual ~CLeapMotion();
    CLeapMotion(const CLeapMotion&) = delete;
    CLeapMotion& operator=(const CLeapMotion&) = delete;

    // Opens the source; false with the reason in GetErrorText, and no source is kept.
    bool Connect(std::unique_ptr<IHandSource> source);
    // Lets the source deliver what it tracked up to `milliseconds` into the session.
    void Poll(double milliseconds);
    // Once per frame on the main thread, left then right: copy, world palm and its velocity,
    // flick. `viewerRotation` and `viewerPosition` place the tracker's space in the scene,
    // `handOffset` is the hands' offset from the viewer before that rotation.
    bool Update(float elapsedMilliseconds, const geometry::SVector3& handOffset,
                const geometry::SQuaternion& viewerRotation,
                const geometry::SVector3& viewerPosition);
    // The main-thread copy of one hand after the last Update.
    const CLeapHand& GetHand(bool isLeft) const { return isLeft ? m_leftHand : m_rightHand; }

    bool IsConnected() const { return m_isConnected; }
    bool IsHeadMounted() const { return m_isHeadMounted; }
    bool IsMirroring() const { return m_isMirroring; }
    void SetMirroring(bool isOn) { m_isMirroring = isOn; }
    const std::string& GetErrorText() const { return m_errorText; }

    // One tracked hand in the scene's axes (metres, z away from the user), turned by the mount
    // when the tracker sits on the headset.
    static CLeapHand ConvertHand(const STrackedHand& tracked, bool isHeadMounted);
    // The other hand: every x component negated.
    static CLeapHand MirrorHand(const CLeapHand& hand);
    // One frame's flick evaluation of `hand`, whose flick state is that of the frame before.
    static void EvaluateFlick(CLeapHand& hand, float elapsedMilliseconds);

private:
    void UpdateHand(thread::CCriticalObject<CLeapHand>& tracked, CLeapHand& hand,
                    float elapsedMilliseconds, const SHandPlacement& placement);

    std::unique_ptr<IHandSource> m_source;
    bool m_isConnected = false;
    bool m_isHeadMounted = false;
    bool m_isMirroring = true;
    thread::CCriticalObject<CLeapHand> m_trackedLeft;
    thread::CCriticalObject<CLeapHand> m_trackedRight;
    CLeapHand m_leftHand;
    CLeapHand m_rightHand;
    std::string m_errorText;
};

}  // namespace leapmotion
