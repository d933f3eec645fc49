// Builds skeletons from arbitrary PMX images and poses them: the bind pose with its IK, then a
// motion that moves and turns every bone, with a bone morph on every bone. A damaged hierarchy
// must be refused, and nothing may hang or crash.
#include "model/PolySkeleton.h"
#include "motion/PolyMotion.h"

#include "foundation/FileImageMaker.h"
#include "mmd/PMXData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A VMD image with two keys per bone (frames 0 and 10) for the first 64 bones.
std::vector<uint8_t> MakeMotion(const std::vector<std::string>& boneNames)
{
    size_t count = std::min<size_t>(boneNames.size(), 64);
    fileimage::CFileImageMaker maker;
    std::string signature = "Vocaloid Motion Data 0002";
    signature.resize(50, '\0');
    maker.WriteBytes(signature.data(), signature.size());
    maker.WriteUInt32(static_cast<uint32_t>(count * 2));
    for (size_t i = 0; i < count; ++i) {
        for (uint32_t frame : {0u, 10u}) {
            std::string name = boneNames[i].substr(0, 15);
            name.resize(15, '\0');
            maker.WriteBytes(name.data(), name.size());
            maker.WriteUInt32(frame);
            float s = frame == 0 ? 0.0f : 0.38f;
            for (float value : {s, -s, 2 * s, s, 0.1f, -s, 0.9f}) maker.WriteFloat(value);
            uint8_t curve[64] = {};
            maker.WriteBytes(curve, sizeof(curve));
        }
    }
    maker.WriteUInt32(0);
    return maker.GetBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mmd::CPMXData model;
    if (!model.LoadFromMemory(data, size)) return 0;
    CPolySkeleton skeleton;
    if (!skeleton.BuildFromPMX(model.GetBones(), 0.079f)) {
        if (skeleton.GetError().empty() || skeleton.GetBoneCount() != 0) __builtin_trap();
        return 0;
    }
    skeleton.UpdatePose(nullptr, 0.079f, {});

    std::vector<uint8_t> image = MakeMotion(skeleton.GetBoneNames());
    CPolyMotion motion;
    if (!motion.LoadFromMemory(image.data(), image.size(), true, skeleton.GetBoneNames()))
        __builtin_trap();
    std::vector<SBoneMorphOffset> offsets;
    for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
        offsets.push_back({static_cast<int32_t>(i), {0.5f, 0, 0}, {0, 0.38f, 0, 0.92f}});
    }
    offsets.push_back({-1, {}, {}});
    offsets.push_back({static_cast<int32_t>(skeleton.GetBoneCount()), {}, {}});
    const SActiveBoneMorph morphs[] = {{0.5f, offsets}};
    std::vector<float> palette(CPolySkeleton::kPaletteFloats);
    for (double time : {0.0, 170.0, 330.0}) {
        motion.SetTime(time);
        skeleton.UpdatePose(&motion, 0.079f, morphs);
        skeleton.WriteSkinningPalette(palette);
    }
    skeleton.StartMotionBlend();
    skeleton.AdvanceMotionBlend(100.0f);
    if (skeleton.GetBoneCount() > 0) {
        skeleton.UpdateSubtree(0);
        skeleton.UpdateSubtreeWithoutParentExtra(static_cast<int32_t>(skeleton.GetBoneCount() - 1));
    }
    return 0;
}
