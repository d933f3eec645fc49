// Runs the interactions on skeletons built from arbitrary PMX images: the skirt's chains, the
// look-at targets aimed at points near, far, behind and on the bones, and the skirt chains'
// lift. Whatever the bones' names, hierarchy and positions, nothing may hang or crash, and every
// chain holds skeleton indices.
#include "interaction/LookTarget.h"
#include "interaction/SkirtBoneList.h"
#include "interaction/SkirtUp.h"
#include "model/PolySkeleton.h"

#include "mmd/PMXData.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mmd::CPMXData model;
    if (!model.LoadFromMemory(data, size)) return 0;
    CPolySkeleton skeleton;
    if (!skeleton.BuildFromPMX(model.GetBones(), 0.079f)) return 0;
    skeleton.UpdatePose(nullptr, 0.079f, {});

    const std::vector<std::vector<int32_t>> chains = interaction::CSkirtUp::MakeChains(skeleton);
    std::vector<interaction::CSkirtBoneList> lists;
    for (const std::vector<int32_t>& chain : chains) {
        if (chain.empty()) __builtin_trap();
        for (int32_t index : chain) {
            if (index < 0 || static_cast<size_t>(index) >= skeleton.GetBoneCount())
                __builtin_trap();
        }
        lists.emplace_back(chain, skeleton.GetBone(chain.front()).bindPosition, 0.7f);
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const geometry::SVector3 targets[] = {
        {0.0f, 1.5f, -2.0f}, {0.0f, 1.5f, 2.0f}, {1e30f, 0.0f, 0.0f}, {}, {nan, nan, nan}};
    interaction::CLookTarget look;
    look.SetEnabled(true);
    const geometry::SMatrix4 identity;
    for (int frame = 0; frame < 12; ++frame) {
        if (frame == 8) look.SetEnabled(false);
        skeleton.UpdatePose(nullptr, 0.079f, {});
        look.Update(skeleton, targets[frame % std::size(targets)], 16.0, identity);
        for (interaction::CSkirtBoneList& list : lists) {
            list.Update(skeleton, frame < 6, 250.0);
        }
    }
    return 0;
}
