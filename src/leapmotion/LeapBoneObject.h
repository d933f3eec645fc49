// One finger bone's collision body: a kinematic capsule that the tracked bone carries through
// the physics world, pushing the characters' bodies it meets.
#pragma once

#include "bullet/BulletMotionStateCallback.h"
#include "bullet/BulletShape.h"
#include "foundation/MathTypes.h"

#include <string>

namespace bullet {
class CBullet;
}

namespace leapmotion {

class CLeapBoneObject : public bullet::CBulletMotionStateCallback {
public:
    // Metres. The capsule keeps the length it was made with; the bone only places it.
    static constexpr float kRadius = 0.009f;

    ~CLeapBoneObject() override;

    bool Create(bullet::CBullet& world, float length);
    // The capsule's axis from `from` to `to` (scene, metres), centred between them.
    void SetPose(const geometry::SVector3& from, const geometry::SVector3& to);
    // In the world the body touches; out of it, nothing meets it. Entering puts it where its
    // pose is, so that the step does not take the jump for a blow.
    void SetTouching(bool isTouching);
    bool IsTouching() const { return m_shape.IsInWorld(); }

    // The tracked bone leads: the engine's moves are ignored.
    void SetWorldTransform(const geometry::SMatrix4& transform) override;
    void GetWorldTransform(geometry::SMatrix4& transform) const override;
    const geometry::SMatrix4& GetPose() const { return m_pose; }
    const std::string& GetError() const { return m_shape.GetError(); }

private:
    bullet::CBullet* m_world = nullptr;
    bullet::CBulletShape m_shape;
    geometry::SMatrix4 m_pose;
};

}  // namespace leapmotion
