// The physics world shared by the whole scene: a dynamic AABB tree broadphase, the default
// collision configuration and dispatcher, the sequential-impulse solver and a discrete dynamics
// world. Gravity is (0, -10 x factor, 0) in physics space.
#pragma once

#include <memory>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;

namespace bullet {

class CBullet {
public:
    // At most this many fixed substeps of kSubstepSeconds are simulated per Step; the rest of a
    // long frame is not simulated, so physics runs slower than real time at low frame rates.
    static constexpr int kMaxSubsteps = 2;
    static constexpr float kSubstepSeconds = 1.0f / 180.0f;

    CBullet();
    virtual ~CBullet();
    CBullet(const CBullet&) = delete;
    CBullet& operator=(const CBullet&) = delete;

    // Builds the world objects and sets the gravity of the current factor.
    bool Create();
    void Release();
    bool IsCreated() const { return m_world != nullptr; }

    void SetGravity(float factor);
    float GetGravityFactor() const { return m_gravityFactor; }

    // One simulation step of `seconds`; a negative, zero or non-finite time does nothing.
    void Step(float seconds);
    // Forgets forces applied to bodies but not yet integrated.
    void ClearForces();

    btDiscreteDynamicsWorld* GetWorld() const { return m_world.get(); }

private:
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btCollisionConfiguration> m_configuration;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    float m_gravityFactor = 1.0f;
};

}  // namespace bullet
