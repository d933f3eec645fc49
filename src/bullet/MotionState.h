// Motion state of a body that follows its bone: the engine reads the body's transform from the
// callback each step, converted from scene to physics space.
#pragma once

#include "bullet/BulletMotionStateCallback.h"

#include <LinearMath/btMotionState.h>

namespace bullet {

class CMotionState : public btMotionState {
public:
    explicit CMotionState(CBulletMotionStateCallback* callback) : m_callback(callback) {}
    ~CMotionState() override = default;

    void getWorldTransform(btTransform& transform) const override;
    void setWorldTransform(const btTransform& transform) override;

private:
    CBulletMotionStateCallback* m_callback;
};

}  // namespace bullet
