#include "bullet/PhysicsSpace.h"

namespace bullet {

namespace {

// Mirroring Z on both sides of a rotation negates exactly the entries that mix Z with X or Y.
constexpr float kMirror[3] = {1.0f, 1.0f, -1.0f};

}  // namespace

btVector3 ToPhysicsPosition(const geometry::SVector3& position)
{
    return btVector3(position.x, position.y, -position.z) * kToPhysicsScale;
}

geometry::SVector3 ToScenePosition(const btVector3& position)
{
    return {position.x() * geometry::kMetresPerModelUnit,
            position.y() * geometry::kMetresPerModelUnit,
            -position.z() * geometry::kMetresPerModelUnit};
}

btTransform ToPhysics(const geometry::SMatrix4& matrix)
{
    btMatrix3x3 basis;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Transposed: the engine turns column vectors.
            basis[row][column] = matrix.m[column][row] * kMirror[row] * kMirror[column];
        }
    }
    return btTransform(basis, ToPhysicsPosition(matrix.GetTranslation()));
}

geometry::SMatrix4 ToScene(const btTransform& transform)
{
    geometry::SMatrix4 matrix;
    const btMatrix3x3& basis = transform.getBasis();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            matrix.m[row][column] = basis[column][row] * kMirror[row] * kMirror[column];
        }
    }
    matrix.SetTranslation(ToScenePosition(transform.getOrigin()));
    return matrix;
}

}  // namespace bullet
