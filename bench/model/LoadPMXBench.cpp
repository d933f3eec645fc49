// CPolyObject::LoadPMX end to end on Gene: the file, its ten textures with mip levels, the
// materials, meshes, skeleton, morphs and the vertex and index buffers on an offscreen device.
#include "model/PolyObject.h"

#include "foundation/OsPath.h"
#include "foundation/WorkerPool.h"
#include "graph/Graph.h"
#include "platform/GLWindow.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

using bench::TestDataPath;
using bench::SDevice;
using bench::Device;

// The argument is the worker pool's thread count, as the scene gives it to every model it loads
// (0: one per processor). Wall time is what the user waits.
void LoadPMXGene(benchmark::State& state)
{
    SDevice& device = Device();
    if (!device.ready) {
        state.SkipWithError(("no offscreen device: " + device.graph->GetError()).c_str());
        return;
    }
    thread::CWorkerPool pool(static_cast<int>(state.range(0)));
    state.counters["threads"] = pool.GetThreadCount();
    const std::string path = TestDataPath("gene/Gene_light.pmx");
    for (auto _ : state) {
        CPolyObject model;
        model.SetWorkerPool(&pool);
        if (!model.LoadPMX(path, true, false, 0.079f, true, {}, nullptr, *device.graph)) {
            state.SkipWithError(model.GetErrorText().c_str());
            return;
        }
        benchmark::DoNotOptimize(model.GetVertexBuffer().GetVertexCount());
    }
}
BENCHMARK(LoadPMXGene)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// One whole animation step of the model as the scene runs it: morph weights, the motion with
// its morphs, IK and world matrices, and the skinning palette.
void UpdateGeneDancing(benchmark::State& state)
{
    SDevice& device = Device();
    CPolyObject model;
    if (!device.ready ||
        !model.LoadPMX(TestDataPath("gene/Gene_light.pmx"), true, false, 0.079f, true, {}, nullptr,
                       *device.graph) ||
        !model.SetMotion(TestDataPath("three-mmd-examples/vmd/wavefile_v2.vmd"), nullptr)) {
        state.SkipWithError("Gene or the dance did not load");
        return;
    }
    double time = 0.0;
    for (auto _ : state) {
        time += 1000.0 / 90.0;
        model.ApplyMorphWeights();
        model.GetCurrentMotion()->SetTime(time);
        model.Update(1000.0f / 90.0f, CPolyObject::kMorphCPU);
        model.UpdateSkinningPalette();
        benchmark::DoNotOptimize(model.GetSkinningPalette().data());
    }
}
BENCHMARK(UpdateGeneDancing)->Unit(benchmark::kMicrosecond);

}  // namespace
