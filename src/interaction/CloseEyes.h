// Closes a model's eyes through its blink morph ("まばたき") while the viewer's face is near
// the model's eyes, and hands the morph back to the motion when the face moves away or the
// switch goes off. Closing and opening each take 750 ms.
#pragma once

#include "foundation/MathTypes.h"

#include <cstdint>
#include <string>

class CPolyMorphWeights;
class CPolySkeleton;

namespace interaction {

class CCloseEyes {
public:
    // Scene units (metres) between the eye point and the viewer's head below which the eyes
    // close.
    static constexpr float kDistanceThreshold = 0.2f;
    static constexpr double kTransitionMilliseconds = 750.0;
    // The eye point lies this far (metres) above the head bone in its own frame.
    static constexpr float kEyeHeight = 0.05f;

    CCloseEyes();
    virtual ~CCloseEyes() = default;

    // Switching off returns the morph to the motion's weight over 750 ms. Setting the state it
    // already has changes nothing.
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_isEnabled != 0; }
    bool IsNear() const { return m_isNear != 0; }
    bool IsTransitioning() const { return m_isTransitioning != 0; }
    float GetCurrentWeight() const { return m_currentWeight; }

    // After the model's animation step: `head` is the viewer's head in world space, `world` the
    // model's world matrix. Writes the blink weight into the weight list while it has one to
    // give (the face near, or a transition running); a finished return leaves 0 there, which
    // leaves the morph to the motion.
    void Update(const CPolySkeleton& skeleton, CPolyMorphWeights& weights,
                const geometry::SVector3& head, double milliseconds,
                const geometry::SMatrix4& world);

private:
    float GetMotionWeight(const CPolyMorphWeights& weights) const;
    // One frame of the blend back towards the motion's weight.
    void StepReturn(float motionWeight, double milliseconds);
    void StepClose(double milliseconds);
    void Write(CPolyMorphWeights& weights) const;

    std::string m_morphName;
    uint8_t m_isEnabled = 0;
    float m_distanceThreshold = kDistanceThreshold;
    uint8_t m_isTransitioning = 0;
    uint8_t m_isNear = 0;
    double m_elapsed = 0.0;
    double m_transitionDuration = kTransitionMilliseconds;
    float m_startWeight = 0.0f;
    float m_currentWeight = 0.0f;
};

}  // namespace interaction
