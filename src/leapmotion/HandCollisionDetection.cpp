/*
 * SetProbe stores one depth image with its matrices. Test projects every valid joint of a hand
 * into that image through GetDepthBehind, then scales the push direction by the deepest
 * penetration found.
 */
#include "leapmotion/HandCollisionDetection.h"

#include <cmath>

namespace leapmotion {

void CHandCollisionDetection::SetProbe(int32_t width, int32_t height, std::vector<float> depths,
                                       const geometry::SMatrix4& view,
                                       const geometry::SMatrix4& viewProjection, float depthScale,
                                       const geometry::SVector3& pushDirection)
{
    // A size that does not match width × height stores no image, and Test then returns zero.
    const bool isWhole = width > 0 && height > 0 &&
                         depths.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
    m_width = isWhole ? width : 0;
    m_height = isWhole ? height : 0;
    m_depths = isWhole ? std::move(depths) : std::vector<float>();
    m_view = view;
    m_viewProjection = viewProjection;
    m_depthScale = depthScale;
    m_pushDirection = pushDirection;
}

float CHandCollisionDetection::GetDepthBehind(const geometry::SVector3& point) const
{
    // The point is a row vector times the matrix, with the fourth row as translation.
    const float* row = m_viewProjection.m[3];
    float clip[4];
    for (int i = 0; i < 4; ++i) {
        clip[i] = point.x * m_viewProjection.m[0][i] + point.y * m_viewProjection.m[1][i] +
                  point.z * m_viewProjection.m[2][i] + row[i];
    }
    // Behind the probe's eye nothing is seen.
    if (!(clip[3] > 0.0f)) return 0.0f;
    const float x = clip[0] / clip[3];
    const float y = clip[1] / clip[3];
    // Clip space −1 … 1 maps to pixels with y flipped, so row 0 is the top. With width 640, x = 0
    // gives column 320 and x = 1 gives 640, which lies outside.
    const float column = static_cast<float>(m_width) * (x * 0.5f + 0.5f);
    const float line = static_cast<float>(m_height) * (-y * 0.5f + 0.5f);
    if (!(column >= 0.0f && column < static_cast<float>(m_width) && line >= 0.0f &&
          line < static_cast<float>(m_height))) {
        return 0.0f;
    }
    const float stored = m_depths[static_cast<size_t>(line) * static_cast<size_t>(m_width) +
                                  static_cast<size_t>(column)];
    // Where the probe saw nothing it holds no depth: there is no surface to be behind.
    if (!(stored > 0.0f)) return 0.0f;
    const float jointDepth = geometry::TransformCoord(point, m_view).z;
    // Example: stored 0.5 with depthScale 2 puts the surface at view depth 1.0, so a joint at 1.2
    // lies 0.2 behind and yields −0.2.
    const float difference = stored * m_depthScale - jointDepth;
    return std::isfinite(difference) && difference < 0.0f ? difference : 0.0f;
}

geometry::SVector3 CHandCollisionDetection::Test(const CLeapHand& hand,
                                                 const SHandPlacement& placement,
                                                 int& contacts) const
{
    contacts = 0;
    if (!hand.isValid || m_depths.empty()) return {};
    float deepest = 0.0f;
    for (const CLeapFinger& finger : hand.fingers) {
        if (!finger.isValid) continue;
        for (const CLeapBone& bone : finger.bones) {
            for (const geometry::SVector3* joint : {&bone.previousJoint, &bone.nextJoint}) {
                const float behind = GetDepthBehind(placement.ToWorld(*joint));
                // Both joints of each bone are tested, and each one behind a surface counts once.
                if (behind < 0.0f) ++contacts;
                if (behind < deepest) deepest = behind;
            }
        }
    }
    // deepest is zero or negative, so the move points against the viewing direction, back toward
    // the probe's eye.
    return m_pushDirection * deepest;
}

}  // namespace leapmotion
