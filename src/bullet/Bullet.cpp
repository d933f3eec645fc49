/*
 * Owns the physics world and the four objects it is built from. Create rebuilds everything from
 * scratch and Release tears it down. Gravity is kept as a factor, so a factor set before Create is
 * applied once the world exists. Step and ClearForces do nothing until a world exists.
 */
#include "bullet/Bullet.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace bullet {

CBullet::CBullet() = default;

CBullet::~CBullet()
{
    Release();
}

bool CBullet::Create()
{
    Release();
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_configuration = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_configuration.get());
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(),
                                                        m_solver.get(), m_configuration.get());
    SetGravity(m_gravityFactor);
    return true;
}

void CBullet::Release()
{
    // Reverse order of creation: the world refers to all the others.
    m_world.reset();
    m_solver.reset();
    m_dispatcher.reset();
    m_configuration.reset();
    m_broadphase.reset();
}

void CBullet::SetGravity(float factor)
{
    m_gravityFactor = factor;
    // Factor 1 gives (0, -10, 0) and factor 0.5 gives (0, -5, 0); without a world only the factor
    // is stored.
    if (m_world) m_world->setGravity(btVector3(0.0f, -10.0f * factor, 0.0f));
}

void CBullet::Step(float seconds)
{
    if (!m_world || !std::isfinite(seconds) || seconds <= 0.0f) return;
    // A 1/60 s frame needs three 1/180 s substeps, but only two run, so 1/90 s is simulated.
    m_world->stepSimulation(seconds, kMaxSubsteps, kSubstepSeconds);
}

void CBullet::ClearForces()
{
    if (m_world) m_world->clearForces();
}

}  // namespace bullet
