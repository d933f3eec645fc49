// The CPU vertex-morph path on Gene with ten vertex morphs active: one frame's morph steps
// (clear, ten applications) and the morphed copy of the whole vertex buffer. The upload into
// the dynamic vertex buffer is the driver's work and is not part of this measure.
#include "model/PolyMorphList.h"
#include "model/PolyMorphVertices.h"
#include "model/PolyMorphWeights.h"

#include "foundation/OsPath.h"
#include "mmd/PMXData.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench::TestDataPath;

constexpr float kLoadScale = 0.079f;
constexpr uint32_t kStride = 80;  // a model with bones: 20 values per vertex
constexpr size_t kActiveMorphs = 10;

struct SMorphedGene {
    CPolyMorphList list;
    CPolyMorphWeights weights;
    std::vector<float> base;
    std::vector<std::string> names;  // the first ten vertex morphs
    uint32_t vertexCount = 0;
    bool isLoaded = false;

    SMorphedGene()
    {
        mmd::CPMXData data;
        if (!data.Load(TestDataPath("gene/Gene_light.pmx")) || !list.Build(data, kLoadScale))
            return;
        weights.Attach(&list);
        vertexCount = static_cast<uint32_t>(data.GetVertices().size());
        base.assign(static_cast<size_t>(vertexCount) * (kStride / 4), 0.5f);
        for (uint32_t v = 0; v < vertexCount; ++v) {
            for (int k = 0; k < 3; ++k)
                base[v * (kStride / 4) + k] = data.GetVertices()[v].position[k] * kLoadScale;
        }
        for (size_t i = 0; i < list.GetCount() && names.size() < kActiveMorphs; ++i) {
            if (list.GetMorph(i).kind == kMorphVertex) names.push_back(list.GetMorph(i).name);
        }
        isLoaded = names.size() == kActiveMorphs;
    }

    void ApplyMorphs()
    {
        weights.ClearActiveMorphs();
        for (size_t i = 0; i < names.size(); ++i) weights.ApplyMorph(names[i], 0.1f * (i + 1));
    }

    SBaseVertices Base() const
    {
        return {reinterpret_cast<const uint8_t*>(base.data()), kStride, vertexCount};
    }
};

SMorphedGene& Gene()
{
    static SMorphedGene gene;
    return gene;
}

void BM_CPUVertexMorphs(benchmark::State& state)
{
    SMorphedGene& gene = Gene();
    if (!gene.isLoaded) {
        state.SkipWithError("Gene_light.pmx with ten vertex morphs is not available");
        return;
    }
    std::vector<uint8_t> morphed;
    size_t offsets = 0;
    for (auto _ : state) {
        gene.ApplyMorphs();
        bool isDone = CPolyMorphVertices::MorphOnCPU(gene.Base(),
                                                     gene.weights.GetActiveVertexMorphs(), morphed);
        benchmark::DoNotOptimize(isDone);
        benchmark::DoNotOptimize(morphed.data());
    }
    for (const SActiveMorph& active : gene.weights.GetActiveVertexMorphs())
        offsets += active.morph->vertexOffsets.size();
    state.counters["vertices"] = gene.vertexCount;
    state.counters["offsets"] = static_cast<double>(offsets);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * gene.vertexCount * kStride);
}
BENCHMARK(BM_CPUVertexMorphs)->Unit(benchmark::kMicrosecond);

}  // namespace
