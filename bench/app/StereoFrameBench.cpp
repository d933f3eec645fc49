// One headset frame of the scene view: Gene dancing wavefile_v2 with physics on the light plane,
// both eyes drawn and submitted to the test runtime (OpenXR loader, headset script with a still
// head), the left eye mirrored into the window. Reported is the processor time per frame
// against the 11.1 ms of a 90 Hz headset; with Mesa's software rasteriser the drawing itself is
// processor time too, so the figure is an upper bound for a machine with a graphics card.
#include "app/SceneView.h"

#include "BenchScene.h"

#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"
#include "platform/InputState.h"
#include "platform/VideoDriver.h"
#include "platform/WindowImp.h"
#include "vr/Oculus.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr double kFramesPerSecond = 90.0;
constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 180;
constexpr int kWarmUpFrames = 30;
constexpr int kMeasuredFrames = 180;
// Each eye at a third of a common headset's 1832 × 1920 per eye.
constexpr const char* kHeadset = "size 611 640\nfov 45 45 45 45\nhead 0 0 0 0 0 0 1\n";

void BM_StereoFrameOfGeneDancing(benchmark::State& state)
{
#ifndef ORRIMO_FAKE_XR_MANIFEST
    state.SkipWithError("the test runtime is built with the tests only");
    for (auto _ : state) {
    }
#else
    const std::string script = std::filesystem::temp_directory_path().string() +
                               "/orrimo-bench-headset-" + std::to_string(getpid()) + ".txt";
    std::ofstream(script) << kHeadset;
    setenv("XR_RUNTIME_JSON", ORRIMO_FAKE_XR_MANIFEST, 1);
    setenv("ORRIMO_VR_SCRIPT", script.c_str(), 1);
    if (!bench::EnterProgramFolder(state)) return;
    for (auto _ : state) {
        bench::CBenchWindow window("OrrimoStereoFrame", kWindowWidth, kWindowHeight);
        if (!window.CreateWindowImp()) {
            state.SkipWithError("the offscreen window cannot be opened");
            break;
        }
        COculus device;
        CSceneView scene;
        scene.SetSoundLoopback(48000);
        scene.GetFrameClock().SetManual(true);
        if (!device.Init() ||
            !scene.Initialize(&window, kWindowWidth, kWindowHeight, CSceneView::kRunOculus, 0, 1, 1,
                              0, &device, nullptr, 0)) {
            state.SkipWithError(device.GetErrorText().empty()
                                    ? text::Cp932ToUtf8(scene.GetErrorText()).c_str()
                                    : device.GetErrorText().c_str());
            break;
        }
        scene.DismissError();
        scene.LoadField(filesystem::FromOsPath(std::string(ORRIMO_PROGRAM_FOLDER) +
                                               "/UserFile/Field/LightPlane/LightPlane.mqo"),
                        false, true);
        scene.LoadCharacterModel(0, bench::TestDataPath("gene/Gene_light.pmx"), false);
        if (!scene.LoadCharacterMotion(
                bench::TestDataPath("three-mmd-examples/vmd/wavefile_v2.vmd")) ||
            scene.IsErrorShown()) {
            state.SkipWithError(text::Cp932ToUtf8(scene.GetShownErrorText()).c_str());
            break;
        }
        const platform::CInputState keys;
        double start = 0.0;
        for (int frame = 0; frame < kWarmUpFrames + kMeasuredFrames; ++frame) {
            if (frame == kWarmUpFrames) start = bench::ProcessCpuSeconds();
            scene.GetFrameClock().Advance(1.0 / kFramesPerSecond);
            if (!scene.Frame(keys, nullptr)) {
                state.SkipWithError("a frame failed");
                break;
            }
        }
        const double milliseconds = (bench::ProcessCpuSeconds() - start) * 1000.0 / kMeasuredFrames;
        scene.Shutdown();
        device.Shutdown();
        window.DestroyWindowImp();
        state.counters["cpu_ms_per_stereo_frame"] = milliseconds;
        state.counters["budget_ms_at_90_hz"] = 1000.0 / kFramesPerSecond;
    }
    std::remove(script.c_str());
#endif
}
BENCHMARK(BM_StereoFrameOfGeneDancing)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
