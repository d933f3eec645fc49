// The frame's passes on the demo scene, each separately: the processor time the drawing thread
// spends in each pass per frame (shadow map, planar views, normals and depths, ambient
// occlusion, objects and sky, water, overlay, output), over a stretch of frames soon after the
// start and over one after many frames at 90 frames a second. No pass may cost more the longer
// the scene runs: each late figure stays within noise of its early one.
#include "app/FramePasses.h"
#include "app/SceneView.h"

#include "BenchScene.h"

#include "foundation/TextConvert.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr double kFramesPerSecond = 90.0;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWarmUpFrames = 30;
constexpr int kStretchFrames = 180;
// The late stretch starts half a minute into the scene.
constexpr int kLateStart = 30 * 90;

// Runs `count` frames with the pass sums on and returns them.
bool TimeStretch(CSceneView& scene, int count, SPassTimes& times)
{
    CFramePasses& passes = *scene.GetFramePasses();
    passes.SetPassTimingOn(true);
    for (int frame = 0; frame < count; ++frame) {
        if (!scene.RenderFrame(1.0 / kFramesPerSecond)) return false;
    }
    times = passes.GetPassTimes();
    passes.SetPassTimingOn(false);
    return true;
}

void BM_DemoScenePasses(benchmark::State& state)
{
    if (!bench::EnterProgramFolder(state)) return;
    for (auto _ : state) {
        bench::CBenchWindow window("OrrimoFramePasses", kWidth, kHeight);
        if (!window.CreateWindowImp()) {
            state.SkipWithError("the offscreen window cannot be opened");
            break;
        }
        CSceneView scene;
        scene.SetSoundLoopback(48000);
        scene.GetFrameClock().SetManual(true);
        if (!scene.Initialize(&window, kWidth, kHeight, CSceneView::kRunWindow, 0, 1, 1, 0, nullptr,
                              nullptr, 0) ||
            !scene.LoadScene("Setting\\Demo.scn")) {
            state.SkipWithError(text::Cp932ToUtf8(scene.GetErrorText()).c_str());
            break;
        }
        SPassTimes early, late;
        bool isRun = true;
        for (int frame = 0; isRun && frame < kWarmUpFrames; ++frame) {
            isRun = scene.RenderFrame(1.0 / kFramesPerSecond);
        }
        isRun = isRun && TimeStretch(scene, kStretchFrames, early);
        for (int frame = kWarmUpFrames + kStretchFrames; isRun && frame < kLateStart; ++frame) {
            isRun = scene.RenderFrame(1.0 / kFramesPerSecond);
        }
        isRun = isRun && TimeStretch(scene, kStretchFrames, late);
        scene.Shutdown();
        window.DestroyWindowImp();
        if (!isRun) {
            state.SkipWithError("a frame failed");
            break;
        }
        double earlyTotal = 0.0, lateTotal = 0.0;
        for (int pass = 0; pass < SPassTimes::kPassCount; ++pass) {
            const double earlyUs = early.seconds[pass] * 1e6 / static_cast<double>(early.frames);
            const double lateUs = late.seconds[pass] * 1e6 / static_cast<double>(late.frames);
            state.counters[std::string(SPassTimes::kNames[pass]) + "_us"] = earlyUs;
            state.counters[std::string(SPassTimes::kNames[pass]) + "_late_us"] = lateUs;
            earlyTotal += earlyUs;
            lateTotal += lateUs;
        }
        state.counters["all_passes_us"] = earlyTotal;
        state.counters["all_passes_late_us"] = lateTotal;
    }
}
BENCHMARK(BM_DemoScenePasses)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
