// What a bone-following body's motion state asks of its owner: the body's transform in scene
// space. The owner is told about engine-side moves, which bone-following bodies ignore.
#pragma once

#include "foundation/MathTypes.h"

namespace bullet {

class CBulletMotionStateCallback {
public:
    virtual ~CBulletMotionStateCallback() = default;
    virtual void SetWorldTransform(const geometry::SMatrix4& transform) = 0;
    virtual void GetWorldTransform(geometry::SMatrix4& transform) const = 0;
};

}  // namespace bullet
