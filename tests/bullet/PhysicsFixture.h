// A small physics scene for the rigid-body tests: a world, a skeleton of a few bones in PMX
// units and helpers that write rigid-body and joint records next to the assertions.
#pragma once

#include "bullet/Bullet.h"
#include "bullet/PolyRigidBody.h"
#include "model/PolySkeleton.h"

#include "foundation/SettingText.h"
#include "mmd/PMXData.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

namespace test {

constexpr float kLoadScale = 0.079f;

inline mmd::SPMXRigidBody MakeBody(const std::string& name, int32_t bone, uint8_t mode, float x,
                                   float y, float z, float mass = 1.0f)
{
    mmd::SPMXRigidBody body{};
    body.name = name;
    body.bone = bone;
    body.group = 0;
    body.mask = 0;  // collides with nothing: the tests look at gravity and joints alone
    body.shape = 0;
    body.size[0] = body.size[1] = body.size[2] = 0.5f;
    body.position[0] = x;
    body.position[1] = y;
    body.position[2] = z;
    body.mass = mass;
    body.linearDamping = 0.5f;
    body.angularDamping = 0.5f;
    body.friction = 0.5f;
    body.mode = mode;
    return body;
}

inline mmd::SPMXJoint MakeJoint(const std::string& name, int32_t a, int32_t b, float x, float y,
                                float z)
{
    mmd::SPMXJoint joint{};
    joint.name = name;
    joint.rigidBodyA = a;
    joint.rigidBodyB = b;
    joint.position[0] = x;
    joint.position[1] = y;
    joint.position[2] = z;
    return joint;
}

inline mmd::SPMXBone MakeBone(const std::string& name, float x, float y, float z, int32_t parent)
{
    mmd::SPMXBone bone;
    bone.name = name;
    bone.position[0] = x;
    bone.position[1] = y;
    bone.position[2] = z;
    bone.parent = parent;
    bone.flags = mmd::PMX_BONE_ROTATABLE | mmd::PMX_BONE_VISIBLE;
    return bone;
}

// A head at 10 units and a hair bone hanging 2 units below it, beside a free bone.
class CPhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.Create());
        std::vector<mmd::SPMXBone> bones = {MakeBone("head", 0, 10, 0, -1),
                                            MakeBone("hair", 0, 8, 0, 0),
                                            MakeBone("free", 5, 10, 0, -1)};
        ASSERT_TRUE(skeleton.BuildFromPMX(bones, kLoadScale)) << skeleton.GetError();
    }

    // The head body follows its bone; the hair body hangs from it on a joint at the head.
    void BuildHair(uint8_t hairMode = 1, std::vector<SettingEntry> keys = {})
    {
        bodies = {MakeBody("head", 0, 0, 0, 10, 0), MakeBody("hair", 1, hairMode, 0, 8, 0)};
        joints = {MakeJoint("hairJoint", 0, 1, 0, 10, 0)};
        ASSERT_TRUE(rigidBody.BuildFromRecords(bodies, joints, kLoadScale, keys, skeleton))
            << rigidBody.GetError();
    }

    // The per-frame order of the scene for one model.
    void Frame(float seconds)
    {
        rigidBody.Wake();
        world.Step(seconds);
        rigidBody.CorrectToBone();
        rigidBody.ApplyPhysicsToBones();
    }

    btDiscreteDynamicsWorld& World() { return *world.GetWorld(); }

    bullet::CBullet world;
    CPolySkeleton skeleton;
    std::vector<mmd::SPMXRigidBody> bodies;
    std::vector<mmd::SPMXJoint> joints;
    CPolyRigidBody rigidBody{world};
};

}  // namespace test
