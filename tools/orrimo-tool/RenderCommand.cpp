// orrimo-tool render SCENE --out DIR [--frames N] [--fps F] [--size WxH] [--start SECONDS]
// [--video FILE]: loads a scene file into a scene view on an offscreen window and records it:
// every frame as a PNG file, and with --video one MP4 file with the scene's sound. Time is a
// fixed clock: motion, physics and sound advance by exactly 1/F per frame, whatever the
// drawing costs.
#include "ToolCommand.h"

#include "app/SceneView.h"
#include "app/WinApp.h"
#include "foundation/FileSystem.h"
#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"
#include "graph/Graph.h"
#include "graph/Surface.h"
#include "platform/VideoDriver.h"
#include "platform/WindowImp.h"
#include "recording/PngWriter.h"
#include "recording/VideoWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr uint32_t kSoundSampleRate = 48000;
constexpr int32_t kMultisampleCount = 4;
constexpr int32_t kMaximumSide = 8192;

struct SRenderOptions {
    std::string scenePath;  // OS path, absolute
    std::string outFolder;  // OS path, absolute
    std::string videoPath;  // OS path, absolute; empty for none
    long frames = 1;
    double framesPerSecond = 30.0;
    int width = 1280;
    int height = 720;
    double startSeconds = 0.0;
};

int Usage(const char* reason)
{
    std::fprintf(stderr,
                 "orrimo-tool render: %s\n"
                 "usage: orrimo-tool render SCENE --out DIR [--frames N] [--fps F] "
                 "[--size WxH] [--start SECONDS] [--video FILE]\n",
                 reason);
    return 2;
}

std::string AbsoluteOsPath(const char* path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::string(path) : absolute.lexically_normal().string();
}

bool ParseNumber(const char* text, double minimum, double maximum, double& value)
{
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(parsed)) return false;
    if (parsed < minimum || parsed > maximum) return false;
    value = parsed;
    return true;
}

bool ParseSize(const char* text, int& width, int& height)
{
    const char* cross = std::strchr(text, 'x');
    if (cross == nullptr) return false;
    double w = 0, h = 0;
    const std::string first(text, cross);
    if (!ParseNumber(first.c_str(), 2, kMaximumSide, w) ||
        !ParseNumber(cross + 1, 2, kMaximumSide, h)) {
        return false;
    }
    if (w != std::floor(w) || h != std::floor(h)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Returns 0 when the options are complete, else the exit code of the usage message.
int ParseOptions(int argc, char** argv, SRenderOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument.size() > 2 && argument.substr(0, 2) == "--" && !hasValue) {
            return Usage("an option lacks its value");
        }
        double number = 0;
        if (argument == "--out") {
            options.outFolder = AbsoluteOsPath(argv[++i]);
        } else if (argument == "--video") {
            options.videoPath = AbsoluteOsPath(argv[++i]);
        } else if (argument == "--frames") {
            if (!ParseNumber(argv[++i], 1, 1000000, number) || number != std::floor(number)) {
                return Usage("--frames takes a whole number from 1 to 1000000");
            }
            options.frames = static_cast<long>(number);
        } else if (argument == "--fps") {
            if (!ParseNumber(argv[++i], 1, 1000, number)) {
                return Usage("--fps takes a number from 1 to 1000");
            }
            options.framesPerSecond = number;
        } else if (argument == "--size") {
            if (!ParseSize(argv[++i], options.width, options.height)) {
                return Usage("--size takes WIDTHxHEIGHT, each from 2 to 8192");
            }
        } else if (argument == "--start") {
            if (!ParseNumber(argv[++i], 0, 1e6, number)) {
                return Usage("--start takes seconds from 0");
            }
            options.startSeconds = number;
        } else if (argument.substr(0, 1) == "-") {
            return Usage("unknown option");
        } else if (options.scenePath.empty()) {
            options.scenePath = AbsoluteOsPath(argv[i]);
        } else {
            return Usage("more than one scene file");
        }
    }
    if (options.scenePath.empty()) return Usage("no scene file");
    if (options.outFolder.empty()) return Usage("no output folder (--out)");
    if (!options.videoPath.empty() && (options.width % 2 != 0 || options.height % 2 != 0)) {
        return Usage("a video needs an even width and height");
    }
    return 0;
}

// A hidden window of the offscreen driver that carries the scene view's GL context.
class COffscreenWindow : public platform::CWindowImp {
public:
    COffscreenWindow(int width, int height)
    {
        m_className = "OrrimoRender";
        m_title = "Orrimo render";
        m_width = width;
        m_height = height;
    }
};

// The sound of one frame: the frames of the loopback device between two frame times, counted
// from the start so that rounding never drifts.
uint32_t SoundFramesBetween(double fromSeconds, double toSeconds)
{
    const auto from = static_cast<int64_t>(std::llround(fromSeconds * kSoundSampleRate));
    const auto to = static_cast<int64_t>(std::llround(toSeconds * kSoundSampleRate));
    return static_cast<uint32_t>(std::max<int64_t>(0, to - from));
}

class CRecorder {
public:
    explicit CRecorder(const SRenderOptions& options) : m_options(options) {}

    int Run()
    {
        if (!PrepareOutput()) return 1;
        COffscreenWindow window(m_options.width, m_options.height);
        if (!window.CreateWindowImp()) return Error("the offscreen window cannot be opened");
        CSceneView scene;
        scene.SetSoundLoopback(kSoundSampleRate);
        scene.GetFrameClock().SetManual(true);
        if (!scene.Initialize(&window, m_options.width, m_options.height, CSceneView::kRunWindow,
                              kMultisampleCount, 1, 1, 0, nullptr, nullptr, 0)) {
            return Error(
                ("the scene view cannot start:\n" + text::Cp932ToUtf8(scene.GetErrorText()))
                    .c_str());
        }
        const int exitCode = Record(scene);
        scene.Shutdown();
        window.DestroyWindowImp();
        return exitCode;
    }

private:
    int Error(const char* message)
    {
        std::fprintf(stderr, "orrimo-tool render: %s\n", message);
        return 1;
    }

    bool PrepareOutput()
    {
        std::error_code error;
        std::filesystem::create_directories(m_options.outFolder, error);
        if (error || !std::filesystem::is_directory(m_options.outFolder)) {
            Error("the output folder cannot be made");
            return false;
        }
        return true;
    }

    int Record(CSceneView& scene)
    {
        if (!scene.LoadScene(filesystem::FromOsPath(m_options.scenePath))) {
            return Error("the scene file cannot be loaded");
        }
        CVideoWriter video;
        if (!m_options.videoPath.empty() &&
            !video.Open(m_options.videoPath, m_options.width, m_options.height,
                        m_options.framesPerSecond, kSoundSampleRate)) {
            return Error(("the video cannot be written: " + video.GetError()).c_str());
        }
        // Everything before the first frame plays without being recorded.
        std::vector<float> sound;
        if (m_options.startSeconds > 0.0) {
            if (!scene.RenderFrame(m_options.startSeconds)) return Error("drawing failed");
            sound.resize(static_cast<size_t>(SoundFramesBetween(0, m_options.startSeconds)) * 2);
            scene.RenderSound(sound.data(), static_cast<uint32_t>(sound.size() / 2));
        }
        CSurface image;
        if (!image.Create(m_options.width, m_options.height, 32)) return Error("out of memory");
        CPngWriter png;
        const double step = 1.0 / m_options.framesPerSecond;
        for (long frame = 0; frame < m_options.frames; ++frame) {
            // Frame 0 shows the start time; each further frame is one step later.
            if (!scene.RenderFrame(frame == 0 ? 0.0 : step)) return Error("drawing failed");
            if (!scene.GetGraph()->ReadBackBuffer(image)) return Error("reading the frame failed");
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%05ld.png", frame);
            const std::string path = m_options.outFolder + name;
            if (!png.Write(filesystem::FromOsPath(path), image.GetPixelAddress(0, 0),
                           image.GetWidth(), image.GetHeight(), image.GetPitch(), true)) {
                return Error((path + ": " + png.GetError()).c_str());
            }
            const uint32_t soundFrames = SoundFramesBetween(static_cast<double>(frame) * step,
                                                            static_cast<double>(frame + 1) * step);
            sound.resize(static_cast<size_t>(soundFrames) * 2);
            if (!scene.RenderSound(sound.data(), soundFrames)) return Error("mixing failed");
            if (video.IsOpen() &&
                (!video.WriteFrame(image.GetPixelAddress(0, 0), image.GetPitch()) ||
                 !video.WriteAudio(sound.data(), soundFrames))) {
                return Error(("the video cannot be written: " + video.GetError()).c_str());
            }
        }
        if (video.IsOpen() && !video.Close()) {
            return Error(("the video cannot be written: " + video.GetError()).c_str());
        }
        std::printf("%ld frames %dx%d at %.3f fps from %.3f s into %s\n", m_options.frames,
                    m_options.width, m_options.height, m_options.framesPerSecond,
                    m_options.startSeconds, m_options.outFolder.c_str());
        if (!m_options.videoPath.empty()) std::printf("video %s\n", m_options.videoPath.c_str());
        return 0;
    }

    const SRenderOptions& m_options;
};

int RunRender(int argc, char** argv)
{
    SRenderOptions options;
    if (const int usage = ParseOptions(argc, argv, options); usage != 0) return usage;
    // The recording never opens a visible window.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::KeepVideoStarted();
    if (!CWinApp::SettleWorkingFolder()) {
        std::fprintf(stderr, "orrimo-tool render: the program folder cannot be found\n");
        return 1;
    }
    CRecorder recorder(options);
    return recorder.Run();
}

const CToolCommandRegistration registration(
    {"render",
     "SCENE --out DIR [--frames N] [--fps F] [--size WxH] [--start SECONDS] "
     "[--video FILE]",
     &RunRender});

}  // namespace
