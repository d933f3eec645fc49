// CPolyObject::LoadPMX end to end on Gene: the file, its ten textures with mip levels, the
// materials, meshes, skeleton, morphs and the vertex and index buffers on an offscreen device.
#include "model/PolyObject.h"

#include "foundation/OsPath.h"
#include "graph/Graph.h"
#include "platform/GLWindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string TestDataPath(const std::string& relative)
{
    const char* folder = std::getenv("ORRIMO_TESTDATA");
    std::string root = folder != nullptr && *folder != '\0' ? folder : ORRIMO_TESTDATA_DEFAULT;
    return filesystem::FromOsPath(root + "/" + relative);
}

// An offscreen window and device for the whole run, in the program folder (the build folder
// above bench/), where the device finds its toon ramps.
struct SDevice {
    platform::CGLWindow window;
    graph::CGraph graph;
    bool ready = false;

    SDevice()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::error_code error;
        const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) std::filesystem::current_path(binary.parent_path().parent_path(), error);
        ready = window.Create("Orrimo benchmark", 64, 64, false) &&
                graph.Init(&window, 64, 64, true, 1);
    }
};

SDevice& Device()
{
    static SDevice* device = new SDevice;  // lives until the process ends
    return *device;
}

void LoadPMXGene(benchmark::State& state)
{
    SDevice& device = Device();
    if (!device.ready) {
        state.SkipWithError(("no offscreen device: " + device.graph.GetError()).c_str());
        return;
    }
    const std::string path = TestDataPath("gene/Gene_light.pmx");
    for (auto _ : state) {
        CPolyObject model;
        if (!model.LoadPMX(path, true, false, 0.079f, true, {}, nullptr, device.graph)) {
            state.SkipWithError(model.GetErrorText().c_str());
            return;
        }
        benchmark::DoNotOptimize(model.GetVertexBuffer().GetVertexCount());
    }
}
BENCHMARK(LoadPMXGene)->Unit(benchmark::kMillisecond);

// One whole animation step of the model as the scene runs it: morph weights, the motion with
// its morphs, IK and world matrices, and the skinning palette.
void UpdateGeneDancing(benchmark::State& state)
{
    SDevice& device = Device();
    CPolyObject model;
    if (!device.ready ||
        !model.LoadPMX(TestDataPath("gene/Gene_light.pmx"), true, false, 0.079f, true, {}, nullptr,
                       device.graph) ||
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
