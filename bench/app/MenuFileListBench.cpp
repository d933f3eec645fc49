// The menu's model list over a folder of 10,000 files: the list is built on a thread of its own,
// so the scene keeps running its frames (each under the 50 ms cap) until the page shows. The
// scene view runs on an offscreen window in a program folder of its own whose model folder holds
// 100 subfolders of 100 files; reported are the longest and the mean frame while the list was
// built, the frames it took and the time until the page showed, first from the disk (the folder
// cache cleared through the menu) and then from the cache.
#include "app/SceneView.h"

#include "foundation/TextConvert.h"
#include "menu/MainMenu.h"
#include "platform/InputState.h"
#include "platform/KeyMapping.h"
#include "platform/VideoDriver.h"
#include "platform/WindowImp.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
// The settings page's entry that clears the folder cache, and the top page's settings entry.
constexpr int kSettingsEntry = 5;
constexpr int kCacheClearEntry = 34;

class CBenchWindow : public platform::CWindowImp {
public:
    CBenchWindow()
    {
        m_className = "OrrimoMenuFileList";
        m_title = "Orrimo menu file list";
        m_width = kWidth;
        m_height = kHeight;
    }
};

// A program folder below the temporary folder: the build's SystemData and 10,000 model files.
fs::path MakeProgramFolder()
{
    const fs::path folder =
        fs::temp_directory_path() / ("orrimo-menu-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::create_directory_symlink(fs::path(ORRIMO_PROGRAM_FOLDER) / "SystemData",
                                 folder / "SystemData");
    for (int f = 0; f < kFolders; ++f) {
        const fs::path models = folder / "UserFile" / "Model" / ("Folder" + std::to_string(f));
        fs::create_directories(models);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            std::ofstream(models / ("Model" + std::to_string(i) + ".pmx")) << "PMX ";
        }
    }
    return folder;
}

void Step(CSceneView& scene, int downs)
{
    for (int i = 0; i < downs; ++i) scene.MenuCursorDown();
    scene.MenuConfirm();
}

struct SListRun {
    double longestFrameMs = 0.0;
    double totalFrameMs = 0.0;
    int frames = 0;
    double untilShownMs = 0.0;
};

// Top page, model loading, by name; then frames until the list shows.
bool OpenModelList(CSceneView& scene, SListRun& run)
{
    using Clock = std::chrono::steady_clock;
    const platform::CInputState noKeys;
    scene.ToggleMenu();
    Step(scene, 0);
    const Clock::time_point start = Clock::now();
    Step(scene, 0);
    while (scene.GetMainMenu()->IsBusy()) {
        const Clock::time_point frameStart = Clock::now();
        if (!scene.Frame(noKeys, nullptr)) return false;
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
        run.longestFrameMs = std::max(run.longestFrameMs, ms);
        run.totalFrameMs += ms;
        ++run.frames;
    }
    run.untilShownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const bool isShown = scene.GetMainMenu()->GetPage() == 9 &&
                         scene.GetMainMenu()->GetFiles().size() ==
                             static_cast<size_t>(kFolders * kFilesPerFolder + 1);
    scene.ToggleMenu();
    return isShown;
}

void Report(benchmark::State& state, const std::string& prefix, const SListRun& run)
{
    state.counters[prefix + "_longest_frame_ms"] = run.longestFrameMs;
    state.counters[prefix + "_mean_frame_ms"] =
        run.frames > 0 ? run.totalFrameMs / run.frames : 0.0;
    state.counters[prefix + "_frames"] = run.frames;
    state.counters[prefix + "_until_shown_ms"] = run.untilShownMs;
}

void BM_ModelListOfTenThousandFiles(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::KeepVideoStarted();
    const fs::path folder = MakeProgramFolder();
    std::error_code error;
    fs::current_path(folder, error);
    if (error) {
        state.SkipWithError("the program folder cannot be entered");
        return;
    }
    CBenchWindow window;
    CSceneView scene;
    if (!window.CreateWindowImp()) {
        state.SkipWithError("the offscreen window cannot be opened");
    } else {
        scene.SetSoundLoopback(48000);
        scene.GetFrameClock().SetManual(true);
        if (!scene.Initialize(&window, kWidth, kHeight, CSceneView::kRunWindow, 0, 1, 1, 0, nullptr,
                              nullptr, 0)) {
            state.SkipWithError(text::Cp932ToUtf8(scene.GetErrorText()).c_str());
        }
    }
    scene.DismissError();
    for (auto _ : state) {
        if (!scene.GetMainMenu()) break;
        // The folder cache cleared through the settings page, so the folder is read anew.
        scene.ToggleMenu();
        Step(scene, kSettingsEntry);
        Step(scene, kCacheClearEntry);
        SListRun fromDisk;
        SListRun fromCache;
        if (!OpenModelList(scene, fromDisk) || !OpenModelList(scene, fromCache)) {
            state.SkipWithError("the model list did not show the 10,000 files");
            break;
        }
        Report(state, "disk", fromDisk);
        Report(state, "cache", fromCache);
    }
    scene.Shutdown();
    window.DestroyWindowImp();
    fs::current_path(fs::temp_directory_path(), error);
    fs::remove_all(folder, error);
}
BENCHMARK(BM_ModelListOfTenThousandFiles)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
