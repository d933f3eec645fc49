// The contact test of a tracked hand against the characters seen by the depth probe: every
// finger joint is looked up in the probe's depth image; a joint behind the surface there is
// pushed back out along the probe's viewing direction. The hand takes the deepest push, which
// brings all its joints back in front of the surface.
#pragma once

#include "foundation/MathTypes.h"
#include "leapmotion/HandPlacement.h"
#include "leapmotion/LeapHand.h"

#include <cstdint>
#include <vector>

namespace leapmotion {

class CHandCollisionDetection {
public:
    virtual ~CHandCollisionDetection() = default;

    // The probe image's depth channel (view depth ÷ `depthScale`, 0 where the probe saw
    // nothing, row 0 at the top), the
    // probe's view and view-projection, and the direction it looks along (unit length).
    void SetProbe(int32_t width, int32_t height, std::vector<float> depths,
                  const geometry::SMatrix4& view, const geometry::SMatrix4& viewProjection,
                  float depthScale, const geometry::SVector3& pushDirection);
    // The scene move that takes the hand's joints out of the characters: zero when no joint is
    // behind a surface or the probe has no image. `contacts` counts the joints behind one.
    geometry::SVector3 Test(const CLeapHand& hand, const SHandPlacement& placement,
                            int& contacts) const;

private:
    // How far behind the surface a scene point is (negative), or 0 in front or outside.
    float GetDepthBehind(const geometry::SVector3& point) const;

    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<float> m_depths;
    geometry::SMatrix4 m_view;
    geometry::SMatrix4 m_viewProjection;
    float m_depthScale = 1.0f;
    geometry::SVector3 m_pushDirection;
};

}  // namespace leapmotion
