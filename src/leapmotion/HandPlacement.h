// Where the tracker's space sits in the scene: a point p of a tracked hand (metres, scene axes)
// is at viewer rotation × (p + hand offset) + viewer position.
#pragma once

#include "foundation/MathTypes.h"

namespace leapmotion {

struct SHandPlacement {
    geometry::SVector3 handOffset;
    geometry::SQuaternion viewerRotation;
    geometry::SVector3 viewerPosition;

    geometry::SVector3 ToWorld(const geometry::SVector3& point) const
    {
        return geometry::TransformNormal(point + handOffset,
                                         geometry::RotationMatrix(viewerRotation)) +
               viewerPosition;
    }
    geometry::SVector3 DirectionToWorld(const geometry::SVector3& direction) const
    {
        return geometry::TransformNormal(direction, geometry::RotationMatrix(viewerRotation));
    }
};

}  // namespace leapmotion
