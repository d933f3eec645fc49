// Conversion between the scene (metres, left-handed, row-vector matrices) and the physics world
// (PMX units, right-handed, the engine's column matrices): positions scaled by 1 / 0.079 with Z
// mirrored, rotations with the entries that mix Z with X or Y negated, matrices transposed.
#pragma once

#include "foundation/MathTypes.h"

#include <LinearMath/btTransform.h>

namespace bullet {

constexpr float kToPhysicsScale = 12.658228f;  // PMX units per metre

btVector3 ToPhysicsPosition(const geometry::SVector3& position);
geometry::SVector3 ToScenePosition(const btVector3& position);
// The matrix must hold a rotation and a translation only.
btTransform ToPhysics(const geometry::SMatrix4& matrix);
geometry::SMatrix4 ToScene(const btTransform& transform);

}  // namespace bullet
