// The rigid bodies and joints of one model, as the physics layer implements them. The model
// builds them while it loads and forwards its placement and pose to them; the physics layer
// sits beside the model layer, so the model knows it only through this interface.
#pragma once

#include "foundation/MathTypes.h"
#include "foundation/SettingText.h"

#include <string>
#include <vector>

namespace mmd {
class CPMXData;
}

class CPolySkeleton;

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
    virtual const std::string& GetError() const = 0;
};
