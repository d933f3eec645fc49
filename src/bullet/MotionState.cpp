/*
 * Adapts a scene-space callback to the engine's motion-state interface. Reads from the callback
 * are converted into physics space, and engine writes are converted back into scene space.
 */
#include "bullet/MotionState.h"

#include "bullet/PhysicsSpace.h"

namespace bullet {

void CMotionState::getWorldTransform(btTransform& transform) const
{
    geometry::SMatrix4 matrix;
    m_callback->GetWorldTransform(matrix);
    transform = ToPhysics(matrix);
}

void CMotionState::setWorldTransform(const btTransform& transform)
{
    m_callback->SetWorldTransform(ToScene(transform));
}

}  // namespace bullet
