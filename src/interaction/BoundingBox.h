// An axis-aligned box grown point by point, for the skirt's centre and its sets' spheres.
#pragma once

#include "foundation/MathTypes.h"

#include <algorithm>

namespace interaction {

struct SBoundingBox {
    geometry::SVector3 lowest;
    geometry::SVector3 highest;
    bool isEmpty = true;

    void Add(const geometry::SVector3& p)
    {
        if (isEmpty) {
            lowest = highest = p;
            isEmpty = false;
            return;
        }
        lowest = {std::min(lowest.x, p.x), std::min(lowest.y, p.y), std::min(lowest.z, p.z)};
        highest = {std::max(highest.x, p.x), std::max(highest.y, p.y), std::max(highest.z, p.z)};
    }
    geometry::SVector3 GetCentre() const { return (lowest + highest) * 0.5f; }
    float GetHalfDiagonal() const { return geometry::Distance(lowest, highest) * 0.5f; }
};

}  // namespace interaction
