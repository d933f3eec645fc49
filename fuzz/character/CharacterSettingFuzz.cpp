// A model's setting file from arbitrary bytes: parsed, read as player keys with their limits
// applied to a small arm, and given as override keys to the rigid bodies of a small hair chain.
// Malformed keys must fail the build cleanly and leave nothing in the world.
#include "bullet/Bullet.h"
#include "bullet/PolyRigidBody.h"
#include "character/CharacterSetting.h"
#include "character/PlayerBodySetting.h"
#include "model/PolySkeleton.h"

#include "mmd/PMXData.h"

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

mmd::SPMXBone Bone(const char* name, float y, int32_t parent)
{
    mmd::SPMXBone bone;
    bone.name = name;
    bone.position[1] = y;
    bone.parent = parent;
    return bone;
}

mmd::SPMXRigidBody Body(const char* name, int32_t bone, uint8_t mode, float y)
{
    mmd::SPMXRigidBody body{};
    body.name = name;
    body.bone = bone;
    body.mode = mode;
    body.size[0] = body.size[1] = body.size[2] = 0.5f;
    body.position[1] = y;
    body.mass = 1.0f;
    return body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCharacterSetting setting;
    setting.Parse(data, data + size);
    const std::vector<SettingEntry>& keys = setting.GetKeys();

    // "左ひじ" and "左手首": default limit names.
    CPolySkeleton skeleton;
    if (!skeleton.BuildFromPMX({Bone("head", 10, -1), Bone("\x8D\xB6\x82\xD0\x82\xB6", 8, 0),
                                Bone("\x8D\xB6\x8E\xE8\x8E\xF1", 6, 1)},
                               0.079f)) {
        abort();
    }
    CPlayerBodySetting player;
    player.Read(keys);
    player.ApplyUserLimits(skeleton);

    bullet::CBullet world;
    world.Create();
    {
        CPolyRigidBody rigidBody(world);
        mmd::SPMXJoint joint{};
        joint.name = "joint";
        joint.rigidBodyA = 0;
        joint.rigidBodyB = 1;
        joint.position[1] = 10.0f;
        if (rigidBody.BuildFromRecords({Body("head", 0, 0, 10), Body("hair", 1, 1, 8)}, {joint},
                                       0.079f, keys, skeleton)) {
            for (int step = 0; step < 4; ++step) world.Step(1.0f / 90.0f);
        } else if (world.GetWorld()->getNumCollisionObjects() != 0) {
            abort();
        }
    }
    if (world.GetWorld()->getNumCollisionObjects() != 0 ||
        world.GetWorld()->getNumConstraints() != 0) {
        abort();
    }
    return 0;
}
