// Builds the morph list of arbitrary PMX images and applies it with weights drawn from the
// input: the weight list (suppressed names included), direct applications, the skeleton's bone
// morphs, every material's factors and the CPU vertex path. Nothing may read or write outside
// the model's lists, and the vertex path must accept every list built for the same vertices.
#include "model/PolyMorphList.h"
#include "model/PolyMorphVertices.h"
#include "model/PolyMorphWeights.h"
#include "model/PolySkeleton.h"

#include "mmd/PMXData.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr float kLoadScale = 0.079f;
constexpr uint32_t kStride = 44;  // a model without bones: 11 values per vertex

uint32_t Seed(const uint8_t* data, size_t size)
{
    uint32_t seed = static_cast<uint32_t>(size);
    for (size_t i = 0; i < size; i += 97) seed = seed * 31 + data[i];
    return seed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mmd::CPMXData model;
    if (!model.LoadFromMemory(data, size)) return 0;
    CPolyMorphList list;
    if (!list.Build(model, kLoadScale)) return 0;
    CPolyMorphWeights weights;
    weights.Attach(&list);

    std::minstd_rand random(Seed(data, size));
    std::uniform_real_distribution<float> weight(-1.0f, 1.5f);
    const auto& records = model.GetMorphs();
    for (const mmd::SPMXMorph& record : records)
        weights.SetMorphWeight(record.name, weight(random));
    weights.ResetVowelMorphs();
    weights.ClearActiveMorphs();
    weights.ApplyWeightList();
    for (size_t i = 0; i < records.size() && i < 64; ++i)
        weights.ApplyMorph(records[random() % records.size()].name, weight(random));
    weights.ApplyMorph("no such morph", 1.0f);

    for (const SActiveMorph& active : weights.GetActiveVertexMorphs()) {
        if (active.morph->GetMaxVertex() >= static_cast<int32_t>(model.GetVertices().size()))
            __builtin_trap();
    }
    const auto materialCount = static_cast<int32_t>(model.GetMaterials().size());
    for (int32_t material = -1; material <= materialCount && material < 256; ++material) {
        SMaterialMorphFactors factors = weights.GetMaterialMorphFactors(material);
        (void)factors;
    }

    CPolySkeleton skeleton;
    if (skeleton.BuildFromPMX(model.GetBones(), kLoadScale)) {
        for (const SActiveBoneMorph& morph : weights.GetActiveBoneMorphs()) {
            for (const SBoneMorphOffset& offset : morph.offsets) {
                if (offset.bone < 0 || static_cast<size_t>(offset.bone) >= skeleton.GetBoneCount())
                    __builtin_trap();
            }
        }
        skeleton.UpdatePose(nullptr, kLoadScale, weights.GetActiveBoneMorphs());
    }

    const auto& vertices = model.GetVertices();
    if (vertices.empty()) return 0;
    std::vector<float> base(vertices.size() * (kStride / 4), 0.0f);
    for (size_t v = 0; v < vertices.size(); ++v) {
        for (int k = 0; k < 3; ++k) base[v * (kStride / 4) + k] = vertices[v].position[k];
    }
    const SBaseVertices baseVertices{reinterpret_cast<const uint8_t*>(base.data()), kStride,
                                     static_cast<uint32_t>(vertices.size())};
    std::vector<uint8_t> morphed;
    if (!CPolyMorphVertices::MorphOnCPU(baseVertices, weights.GetActiveVertexMorphs(), morphed) ||
        morphed.size() != base.size() * sizeof(float)) {
        __builtin_trap();
    }
    return 0;
}
