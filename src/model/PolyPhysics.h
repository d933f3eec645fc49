// The rigid bodies and joints of one model, as the physics layer implements them. The model
// builds them while it loads and forwards its placement and pose to them; the physics layer
// sits beside the model layer, so the model knows it only through this interface.
#pragma once

#include "foundation/MathTypes.h"
#include "foundation/SettingText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mmd {
class CPMXData;
}

class CPolySkeleton;

// What the debug views show of one body: its shape in its own frame and its mode.
struct SPolyRigidShape {
    uint8_t shape = 0;        // 0 sphere, 1 box, 2 capsule
    geometry::SVector3 size;  // metres: sphere radius x; box half extents; capsule radius x and
                              // height y of the part between the two half spheres, along y
    uint8_t mode = 0;         // 0 follows its bone, 1 simulated, 2 simulated with bone position
};

class IPolyPhysics {
public:
    virtual ~IPolyPhysics() = default;

    // Makes the bodies and joints of the file, sizes and positions × the load scale, with the
    // setting keys "RigidBodyMass", "JointMoveLimit" and "JointRotateLimit". False with an
    // error text fails the model's load.
    virtual bool Build(const mmd::CPMXData& data, float loadScale,
                       const std::vector<SettingEntry>& settingKeys, CPolySkeleton& skeleton) = 0;
    virtual void SetAdjustBoneMode(int mode) = 0;
    // Moves every body rigidly from the previous model world matrix to this one.
    virtual void SetPlacement(const geometry::SMatrix4& world) = 0;
    virtual void ResetPhysics() = 0;
    // After a step: the simulated bodies write their bones' world matrices.
    virtual void ApplyPhysicsToBones(CPolySkeleton& skeleton, const geometry::SMatrix4& world) = 0;
    // Removes every body and joint from the world.
    virtual void Clear() = 0;
    // The bodies in PMX order, as built (their modes final after the joints' promotion).
    virtual std::vector<SPolyRigidShape> GetRigidShapes() const = 0;
    // Where the bodies and the joints are now: scene space, the model's placement included,
    // one transform per body in PMX order and one per joint that connects two bodies.
    virtual void GetRigidTransforms(std::vector<geometry::SMatrix4>& transforms) const = 0;
    virtual void GetJointTransforms(std::vector<geometry::SMatrix4>& transforms) const = 0;
    virtual const std::string& GetError() const = 0;
};
