// Ten Genes dancing wavefile_v2.vmd with physics through the character manager, the scene's
// own per-frame path at 90 Hz: morph weights, motion time, the animation steps, the physics
// world with the bones written back. Run with one thread and with one per processor; the
// counters give the frame's wall time and the processor time of all threads.
#include "character/CharacterManager.h"

#include "bullet/Bullet.h"
#include "foundation/OsPath.h"
#include "foundation/WorkerPool.h"
#include "graph/Graph.h"
#include "platform/GLWindow.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using bench::TestDataPath;
using bench::ProcessCpuSeconds;
using bench::SDevice;
using bench::Device;

constexpr int kGeneCount = 10;
constexpr float kFrameMilliseconds = 1000.0f / 90.0f;

void BM_TenGenesFrame(benchmark::State& state)
{
    SDevice& device = Device();
    if (!device.ready) {
        state.SkipWithError("no device");
        return;
    }
    device.graph->MakeCurrent();
    bullet::CBullet world;
    if (!world.Create()) {
        state.SkipWithError("no physics world");
        return;
    }
    const int threads = state.range(0) == 0 ? static_cast<int>(std::thread::hardware_concurrency())
                                            : static_cast<int>(state.range(0));
    thread::CWorkerPool pool(threads);
    CCharacterManager characters(world);
    characters.SetWorkerPool(&pool);
    const std::string model = TestDataPath("gene/Gene_light.pmx");
    const std::string motion = TestDataPath("three-mmd-examples/vmd/wavefile_v2.vmd");
    for (int i = 0; i < kGeneCount; ++i) {
        CCharacter& character = characters.AddCharacter(true);
        if (!character.LoadModel(model, false, true, *device.graph) ||
            !character.GetModel().SetMotion(motion, nullptr)) {
            state.SkipWithError("Gene or wavefile_v2.vmd did not load");
            return;
        }
    }
    auto frame = [&] {
        characters.UpdateMorphWeights();
        characters.UpdateMotionTime(kFrameMilliseconds);
        characters.UpdateAnimation(kFrameMilliseconds, CPolyObject::kMorphCPU);
        characters.UpdatePhysics(kFrameMilliseconds / 1000.0f);
    };
    for (int i = 0; i < 30; ++i) frame();  // past the motions' first blend
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) frame();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["threads"] = pool.GetThreadCount();
    state.counters["wall_ms"] = wall / frames * 1e3;
    state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpuStart) / frames * 1e3;
}
// 1: one thread; 0: one per processor.
BENCHMARK(BM_TenGenesFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
