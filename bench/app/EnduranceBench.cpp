// Endurance of the whole frame: Gene dances wavefile_v2 with physics for ten minutes of scene
// time at 90 frames a second, each frame through CSceneView::RenderFrame on an offscreen window.
// The processor time per frame and the resident memory of the first and the last minute are
// reported; a long show must cost what a short one does (the last minute within 5 % of the
// first). ORRIMO_ENDURANCE_SECONDS shortens the run for a quick look.
#include "app/SceneView.h"

#include "BenchScene.h"

#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"
#include "platform/VideoDriver.h"
#include "platform/WindowImp.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr double kFramesPerSecond = 90.0;
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Resident memory in MiB from /proc.
double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// The time and memory of one stretch of frames.
struct SStretch {
    double cpuSeconds = 0.0;
    double residentMegabytes = 0.0;
    int frames = 0;
};

void BM_TenMinutesOfGeneDancingWithPhysics(benchmark::State& state)
{
    double sceneSeconds = 600.0;
    if (const char* seconds = std::getenv("ORRIMO_ENDURANCE_SECONDS"))
        sceneSeconds = std::atof(seconds);
    const int totalFrames = static_cast<int>(sceneSeconds * kFramesPerSecond);
    const int minuteFrames = std::min(totalFrames / 2, static_cast<int>(60.0 * kFramesPerSecond));

    if (!bench::EnterProgramFolder(state)) return;
    for (auto _ : state) {
        bench::CBenchWindow window("OrrimoEndurance", kWidth, kHeight);
        if (!window.CreateWindowImp()) {
            state.SkipWithError("the offscreen window cannot be opened");
            return;
        }
        CSceneView scene;
        scene.SetSoundLoopback(48000);
        scene.GetFrameClock().SetManual(true);
        if (!scene.Initialize(&window, kWidth, kHeight, CSceneView::kRunWindow, 0, 1, 1, 0, nullptr,
                              nullptr, 0)) {
            state.SkipWithError(text::Cp932ToUtf8(scene.GetErrorText()).c_str());
            return;
        }
        scene.LoadCharacterModel(0, bench::TestDataPath("gene/Gene_light.pmx"), false);
        if (!scene.LoadCharacterMotion(
                bench::TestDataPath("three-mmd-examples/vmd/wavefile_v2.vmd")) ||
            scene.IsErrorShown()) {
            state.SkipWithError(text::Cp932ToUtf8(scene.GetShownErrorText()).c_str());
            return;
        }
        SStretch first;
        SStretch last;
        double stretchStart = bench::ProcessCpuSeconds();
        for (int frame = 0; frame < totalFrames; ++frame) {
            if (frame == totalFrames - minuteFrames) stretchStart = bench::ProcessCpuSeconds();
            if (!scene.RenderFrame(1.0 / kFramesPerSecond)) {
                state.SkipWithError("a frame failed");
                return;
            }
            if (frame + 1 == minuteFrames) {
                first = {bench::ProcessCpuSeconds() - stretchStart, ResidentMegabytes(),
                         minuteFrames};
            }
        }
        last = {bench::ProcessCpuSeconds() - stretchStart, ResidentMegabytes(), minuteFrames};
        scene.Shutdown();
        window.DestroyWindowImp();

        const double firstMs = first.cpuSeconds * 1000.0 / first.frames;
        const double lastMs = last.cpuSeconds * 1000.0 / last.frames;
        state.counters["first_minute_cpu_ms_per_frame"] = firstMs;
        state.counters["last_minute_cpu_ms_per_frame"] = lastMs;
        state.counters["cpu_change_percent"] = (lastMs - firstMs) * 100.0 / firstMs;
        state.counters["first_minute_rss_mib"] = first.residentMegabytes;
        state.counters["last_minute_rss_mib"] = last.residentMegabytes;
        state.counters["rss_change_percent"] =
            (last.residentMegabytes - first.residentMegabytes) * 100.0 / first.residentMegabytes;
        state.counters["frames"] = totalFrames;
    }
}
BENCHMARK(BM_TenMinutesOfGeneDancingWithPhysics)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
