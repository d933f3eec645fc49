/*
 * Drives the blink morph from distance. When the eye point near the head bone comes within
 * m_distanceThreshold of the given head point, the weight ramps up to fully closed; when it moves
 * away, or the feature is switched off, the weight ramps back. Update reads the motion's own blink
 * weight, picks the case, starts a timed transition or steps it with StepClose or StepReturn, and
 * writes the result with Write. Flags and elapsed time carry over between calls, so Update must
 * run each frame with that frame's milliseconds.
 */
#include "interaction/CloseEyes.h"

#include "interaction/InteractionNames.h"
#include "model/PolyBone.h"
#include "model/PolyMorphWeights.h"
#include "model/PolySkeleton.h"

#include <algorithm>

namespace interaction {

CCloseEyes::CCloseEyes() : m_morphName(kBlinkMorphName) {}

void CCloseEyes::SetEnabled(bool on)
{
    // Switching on starts nothing here; Update begins the close once the eye is near. Switching
    // off starts a return from the current weight.
    if (IsEnabled() == on) return;
    m_isEnabled = on ? 1 : 0;
    if (!on) {
        m_startWeight = m_currentWeight;
        m_isTransitioning = 1;
        m_elapsed = 0.0;
    }
}

float CCloseEyes::GetMotionWeight(const CPolyMorphWeights& weights) const
{
    const auto& motionWeights = weights.GetMotionWeights();
    const auto found = motionWeights.find(m_morphName);
    return found != motionWeights.end() ? found->second : 0.0f;
}

void CCloseEyes::StepReturn(float motionWeight, double milliseconds)
{
    if (!IsTransitioning()) return;
    m_elapsed += milliseconds;
    if (m_elapsed >= m_transitionDuration) {
        m_isTransitioning = 0;
        m_currentWeight = 0.0f;
        return;
    }
    const float t = static_cast<float>(std::min(m_elapsed / m_transitionDuration, 1.0));
    // Moves linearly from the start weight toward the motion's blink weight: start 0.8, motion 0.2
    // and t 0.5 give 0.5. When the duration is over, the weight is set to 0.
    m_currentWeight = t * (motionWeight - m_startWeight) + m_startWeight;
}

void CCloseEyes::StepClose(double milliseconds)
{
    if (!IsTransitioning()) return;
    m_elapsed += milliseconds;
    if (m_elapsed >= m_transitionDuration) {
        m_isTransitioning = 0;
        m_currentWeight = 1.0f;
        return;
    }
    // Rises by one unit per duration from the start weight, capped at 1: a start of 0.4 halfway
    // through gives 0.9.
    m_currentWeight =
        std::min(static_cast<float>(m_elapsed / m_transitionDuration) + m_startWeight, 1.0f);
}

void CCloseEyes::Write(CPolyMorphWeights& weights) const
{
    weights.SetMorphWeight(m_morphName, m_currentWeight);
}

void CCloseEyes::Update(const CPolySkeleton& skeleton, CPolyMorphWeights& weights,
                        const geometry::SVector3& head, double milliseconds,
                        const geometry::SMatrix4& world)
{
    const float motionWeight = GetMotionWeight(weights);
    // While disabled, only a running return is stepped; once it ends the morph is left to the
    // motion.
    if (!IsEnabled()) {
        if (!IsTransitioning()) return;
        StepReturn(motionWeight, milliseconds);
        Write(weights);
        return;
    }
    const CPolyBone* headBone = skeleton.FindBone(kHeadBoneName);
    if (headBone == nullptr) return;
    // The eye point is kEyeHeight above the head bone, carried to model space by the bone's world
    // matrix and then to world space by world.
    const geometry::SVector3 eye = geometry::TransformCoord(
        geometry::TransformCoord({0.0f, kEyeHeight, 0.0f}, headBone->worldMatrix), world);
    const bool isNear = geometry::Distance(eye, head) < m_distanceThreshold;
    if (!isNear) {
        if (IsNear()) {
            m_startWeight = m_currentWeight;
            m_isTransitioning = 1;
            m_isNear = 0;
            m_elapsed = 0.0;
        } else if (IsTransitioning()) {
            StepReturn(motionWeight, milliseconds);
        } else {
            // Far with nothing to give: a blink weight set by hand stays as it is.
            return;
        }
    } else if (!IsNear()) {
        m_isTransitioning = 1;
        m_isNear = 1;
        m_elapsed = 0.0;
        // A zero current weight takes the motion's blink weight as the start of the close.
        m_startWeight = m_currentWeight != 0.0f ? m_currentWeight : motionWeight;
    } else {
        StepClose(milliseconds);
    }
    Write(weights);
}

}  // namespace interaction
