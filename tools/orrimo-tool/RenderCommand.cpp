// orrimo-tool render FILE... [--out DIR] [--video FILE] [--frames N] [--fps F] [--size WxH]
// [--start SECONDS] [--ambient-occlusion]: records a scene view on an offscreen window: every frame
// as a PNG file with --out, and one MP4 file with the scene's sound with --video. The files are one
// scene file, loaded as the viewer loads it, or any mix of models, motions, sounds, fields and
// scenes, opened on the default stage as the viewer opens files named on its command line; then the
// recording lasts
// as long as the longest motion or music unless --frames says otherwise. Time is a fixed
// clock: motion, physics and sound advance by exactly 1/F per frame, whatever the drawing
// costs. Progress goes to standard error; an interrupt (Ctrl+C) ends the recording after the
// frame being drawn and finishes the video so far.
#include "RecordingProgress.h"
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

#include <signal.h>
#include <unistd.h>
#include <cmath>
#include <csignal>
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
// The shell's code for a program ended by SIGINT.
constexpr int kInterruptedExitCode = 130;

// Set by SIGINT; the recording loop stops at the next frame.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int)
{
    g_interrupted = 1;
}

constexpr const char* kUsage =
    "usage: orrimo-tool render FILE... [--out DIR] [--video FILE] [--frames N] [--fps F] "
    "[--size WxH] [--start SECONDS] [--ambient-occlusion]\n";

constexpr const char* kHelp =
    "Records the viewer's scene offscreen, as PNG frames (--out DIR) and/or an MP4 video with\n"
    "its sound (--video FILE).\n"
    "\n"
    "FILE...           one scene file (.scn), or models (.pmx, .pmd), motions (.vmd, .vpd),\n"
    "                  music (.wav, .mp3, .flac, .wma), fields (.mqo) and scenes in any mix,\n"
    "                  opened in their order on the default stage as the viewer opens\n"
    "                  them; a motion with only camera keys moves the camera\n"
    "--out DIR         write every frame as DIR/frame_NNNNN.png\n"
    "--video FILE      write an MP4 video (H.264, AAC) with the scene's sound\n"
    "--frames N        frames to record; without it one frame for a scene file, and for\n"
    "                  other files as many as the longest motion or music lasts\n"
    "--fps F           frames per second (30)\n"
    "--size WxH        frame size in pixels (1280x720; even for a video)\n"
    "--start SECONDS   play this long before the first frame (0)\n"
    "--ambient-occlusion\n"
    "                  darken creases and contacts, whatever the viewer's setting says\n"
    "\n"
    "Progress is shown on standard error. Ctrl+C stops the recording after the current frame\n"
    "and finishes the video recorded so far.\n";

struct SRenderOptions {
    std::vector<std::string> files;  // OS paths, absolute
    std::string outFolder;           // OS path, absolute; empty for none
    std::string videoPath;           // OS path, absolute; empty for none
    long frames = 0;                 // 0: chosen from the files
    double framesPerSecond = 30.0;
    int width = 1280;
    int height = 720;
    double startSeconds = 0.0;
    bool isAmbientOcclusionOn = false;
};

int Usage(const char* reason)
{
    std::fprintf(stderr, "orrimo-tool render: %s\n%s", reason, kUsage);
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
        if (argument == "--help" || argument == "-h") {
            std::printf("%s\n%s", kUsage, kHelp);
            return -1;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--ambient-occlusion") {
            options.isAmbientOcclusionOn = true;
            continue;
        }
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
        } else {
            options.files.push_back(AbsoluteOsPath(argv[i]));
        }
    }
    if (options.files.empty()) return Usage("no scene file or other files to record");
    if (options.outFolder.empty() && options.videoPath.empty()) {
        return Usage("nothing to write: give --out DIR, --video FILE or both");
    }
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
        if (m_options.isAmbientOcclusionOn) scene.GetConfig().ambientOcclusion = true;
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
        if (m_options.outFolder.empty()) return true;
        std::error_code error;
        std::filesystem::create_directories(m_options.outFolder, error);
        if (error || !std::filesystem::is_directory(m_options.outFolder)) {
            Error("the output folder cannot be made");
            return false;
        }
        return true;
    }

    // One scene file alone is loaded as the viewer loads a scene; any other mix is opened on
    // the default stage as the viewer's command line opens it, and a file that does not open stops
    // the recording with the error the viewer would show.
    int OpenFiles(CSceneView& scene)
    {
        std::vector<std::string> paths;
        for (const std::string& file : m_options.files)
            paths.push_back(filesystem::FromOsPath(file));
        if (paths.size() == 1 &&
            CSceneView::GetOpenedFileKind(paths[0]) == CSceneView::EOpenedFile::kScene) {
            if (!scene.LoadScene(paths[0])) return Error("the scene file cannot be loaded");
            if (m_frames == 0) m_frames = 1;
            return 0;
        }
        for (const std::string& path : paths) {
            if (CSceneView::GetOpenedFileKind(path) == CSceneView::EOpenedFile::kNone) {
                return Error(("not a file the viewer opens: " + text::Cp932ToUtf8(path)).c_str());
            }
            if (!std::filesystem::is_regular_file(filesystem::ToOsPath(path))) {
                return Error(("no such file: " + text::Cp932ToUtf8(path)).c_str());
            }
        }
        scene.OpenFiles(paths);
        if (scene.IsErrorShown())
            return Error(text::Cp932ToUtf8(scene.GetShownErrorText()).c_str());
        if (m_frames == 0) {
            // The first frame shows the start; the last one the end of the longest content.
            const double seconds = scene.GetContentSeconds() - m_options.startSeconds;
            m_frames = 1 + static_cast<long>(std::max(
                               0.0, std::floor(seconds * m_options.framesPerSecond + 1e-6)));
        }
        return 0;
    }

    int Record(CSceneView& scene)
    {
        m_frames = m_options.frames;
        if (const int failed = OpenFiles(scene); failed != 0) return failed;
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
        CRecordingProgress progress(stderr, m_frames, isatty(STDERR_FILENO) != 0);
        const double step = 1.0 / m_options.framesPerSecond;
        long frame = 0;
        for (; frame < m_frames && g_interrupted == 0; ++frame) {
            // Frame 0 shows the start time; each further frame is one step later.
            if (!scene.RenderFrame(frame == 0 ? 0.0 : step)) return Error("drawing failed");
            if (!scene.GetGraph()->ReadBackBuffer(image)) return Error("reading the frame failed");
            if (!m_options.outFolder.empty()) {
                char name[32];
                std::snprintf(name, sizeof name, "/frame_%05ld.png", frame);
                const std::string path = m_options.outFolder + name;
                if (!png.Write(filesystem::FromOsPath(path), image.GetPixelAddress(0, 0),
                               image.GetWidth(), image.GetHeight(), image.GetPitch(), true)) {
                    return Error((path + ": " + png.GetError()).c_str());
                }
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
            progress.Report(frame + 1);
        }
        progress.Finish();
        // An interrupted recording still ends its video properly, so that it plays.
        if (video.IsOpen() && !video.Close()) {
            return Error(("the video cannot be written: " + video.GetError()).c_str());
        }
        if (g_interrupted != 0) {
            std::fprintf(stderr, "orrimo-tool render: interrupted after %ld of %ld frames\n", frame,
                         m_frames);
        }
        std::printf("%ld frames %dx%d at %.3f fps from %.3f s", frame, m_options.width,
                    m_options.height, m_options.framesPerSecond, m_options.startSeconds);
        if (!m_options.outFolder.empty()) std::printf(" into %s", m_options.outFolder.c_str());
        std::printf("\n");
        if (!m_options.videoPath.empty()) std::printf("video %s\n", m_options.videoPath.c_str());
        return g_interrupted != 0 ? kInterruptedExitCode : 0;
    }

    long m_frames = 0;
    const SRenderOptions& m_options;
};

int RunRender(int argc, char** argv)
{
    SRenderOptions options;
    if (const int usage = ParseOptions(argc, argv, options); usage != 0) {
        return usage < 0 ? 0 : usage;
    }
    // The recording never opens a visible window.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::KeepVideoStarted();
    if (!CWinApp::SettleWorkingFolder()) {
        std::fprintf(stderr, "orrimo-tool render: the program folder cannot be found\n");
        return 1;
    }
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // A second Ctrl+C ends the program at once.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    CRecorder recorder(options);
    return recorder.Run();
}

const CToolCommandRegistration registration(
    {"render",
     "FILE... [--out DIR] [--video FILE] [--frames N] [--fps F] [--size WxH] "
     "[--start SECONDS]",
     &RunRender});

}  // namespace
