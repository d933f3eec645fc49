// The bind cache on the offscreen device: what a draw's binds cost when they repeat what is
// bound, and when they alternate. The counters give the binds that reached GL per iteration.
#include "graph/3DShaderManager.h"
#include "graph/Graph.h"
#include "graph/Surface.h"
#include "graph/Texture.h"
#include "platform/GLWindow.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The shared GL device for both benchmarks. ready becomes true only when every step of the
// constructor succeeds; any early return leaves it false.
struct SBenchDevice {
    platform::CGLWindow window;
    graph::CGraph graph;
    graph::C3DShaderManager shaders;
    std::unique_ptr<graph::CTexture> textures[2];
    bool ready = false;

    SBenchDevice()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The binary lives in bench/ of the program folder, beside SystemData.
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
        // The executable's folder is bench/, so going up two levels from the executable path
        // reaches the program folder that holds SystemData.
        if (chdir(self.parent_path().parent_path().c_str()) != 0) return;
        if (!window.Create("bench", 64, 64, false) || !graph.Init(&window, 64, 64, true, 1)) return;
        if (!shaders.Open()) return;
        // Two distinct textures, so the alternating draws have a different texture to bind on each
        // draw.
        for (auto& texture : textures) {
            CSurfacePtr image(new CSurface);
            image->Create(64, 64, 32);
            texture = std::make_unique<graph::CTexture>(&graph);
            texture->CreateFromImage(image.get(), false, true, false);
        }
        ready = true;
    }
};

SBenchDevice& Device()
{
    // Built on the first call and never deleted, so both benchmarks reuse one window and context.
    static SBenchDevice* device = new SBenchDevice;
    return *device;
}

const std::vector<int32_t> kCodes = {1, 2, 6, 7, 4};

CShaderParam Param(bool toon)
{
    CShaderParam param;
    param.lit = param.mainTexture = 1;
    param.toon = toon;
    return param;
}

uint64_t TotalBinds(graph::CGraph& graph)
{
    uint64_t total = 0;
    // Sums the counters of each bind kind below EBindKind::Count.
    for (int kind = 0; kind < static_cast<int>(graph::EBindKind::Count); ++kind) {
        total += graph.GetBindCount(static_cast<graph::EBindKind>(kind));
    }
    return total;
}

// One draw's worth of binds: shader and layout selection, blend, rasterizer, two textures.
void BindForDraw(SBenchDevice& device, bool alternate, int64_t i)
{
    // odd holds only when alternating and i is odd. In repeat mode every draw uses the even set,
    // so after the first draw each bind matches what is already bound.
    const bool odd = alternate && (i & 1);
    device.shaders.Select(Param(odd), kCodes, device.graph);
    device.graph.SetBlendMode(odd ? 1 : 0);
    device.graph.SetRasterizerState(odd ? graph::kRasterizerTwoSided : graph::kRasterizerDefault);
    device.textures[odd ? 1 : 0]->Bind(2, true);
    device.graph.GetToonTexture(odd ? 2 : 1)->Bind(9, true);
}

void RunBinds(benchmark::State& state, bool alternate)
{
    SBenchDevice& device = Device();
    if (!device.ready) {
        state.SkipWithError("no offscreen GL device or no SystemData");
        return;
    }
    device.graph.MakeCurrent();
    // Two priming draws before the counters are reset, so the counted binds are those of the
    // steady state, not the first use of each variant.
    BindForDraw(device, alternate, 0);
    BindForDraw(device, alternate, 1);
    device.graph.ResetBindCounts();
    int64_t i = 0;
    for (auto _ : state) BindForDraw(device, alternate, i++);
    // The mean binds per draw: for example, 1000 iterations that reach GL 6000 times report 6.
    state.counters["gl_binds_per_draw"] =
        benchmark::Counter(static_cast<double>(TotalBinds(device.graph)) / static_cast<double>(i));
}

void BM_RepeatedDrawBinds(benchmark::State& state)
{
    RunBinds(state, false);
}
void BM_AlternatingDrawBinds(benchmark::State& state)
{
    RunBinds(state, true);
}

BENCHMARK(BM_RepeatedDrawBinds);
BENCHMARK(BM_AlternatingDrawBinds);

}  // namespace
