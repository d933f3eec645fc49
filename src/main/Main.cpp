// Program entry of the viewer.
#include "app/CmdLineCutter.h"
#include "app/WinApp.h"
#include "platform/EventInjection.h"
#include "platform/VideoDriver.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

// Without a display nobody can answer the start-up dialog or close the window: the headless
// run accepts the dialog and presses Esc after it has shown some frames.
constexpr int kHeadlessDialogFrames = 30;
// The frame hook compares each pass with this count, so Esc is pushed exactly once, at pass 120.
constexpr uint64_t kHeadlessFrames = 120;

// Must be called before app.Run, because it only installs hooks that Run's loops call.
void DriveHeadless(CWinApp& app)
{
    std::fprintf(
        stderr,
        "Orrimo: running headless on SDL's offscreen video driver (no display). The "
        "start-up dialog is accepted after %d frames and Esc is pressed after %d frames.\n",
        kHeadlessDialogFrames, static_cast<int>(kHeadlessFrames));
    // The dialog hook fires Return once, when the dialog's frame counter reaches 30.
    app.SetStartupDialogHook([](int frame, uint32_t windowId) {
        if (frame == kHeadlessDialogFrames) platform::PushKeyPress(windowId, "Return");
    });
    app.SetFrameHook([&app](uint64_t pass) {
        if (pass != kHeadlessFrames) return;
        // Keys reach only the active window; the offscreen window is never focused by itself.
        platform::PushWindowEvent(app.GetWindowId(), SDL_WINDOWEVENT_FOCUS_GAINED);
        platform::PushKeyPress(app.GetWindowId(), "Escape");
    });
}

constexpr const char* kHelp =
    "usage: orrimo [-nostartupdlg] [-steamvr] [-hands=HANDFILE] [FILE...]\n"
    "\n"
    "Shows PMX characters dancing, in a VR headset or in a window.\n"
    "\n"
    "-nostartupdlg   start with the saved settings, without the start-up dialog\n"
    "-steamvr        use SteamVR whatever the settings say\n"
    "-hands=HANDFILE play a recorded hand file (.lhr) as the tracked hands, as from a\n"
    "                Leap Motion on the desk unless the settings mount one on the head\n"
    "                (UserFile/Hands/Demo.lhr is the demo's)\n"
    "FILE...         files opened in their order: models (.pmx,\n"
    "                .pmd), motions (.vmd, .vpd; one with only camera keys moves the camera),\n"
    "                music (.wav, .mp3, .flac, .wma; in UserFile/Voice a voice), fields (.mqo,\n"
    "                or .pmx in UserFile/Field) and scene files (.scn); a scene file alone is\n"
    "                loaded as the start scene\n"
    "\n"
    "Example: orrimo -nostartupdlg Model.pmx Dance.vmd\n";

// Any argument after the program name counts, so "-h" placed after file names still shows the
// help.
bool IsHelpAsked(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // Checked before any video driver is selected, so the help prints without starting video.
    if (IsHelpAsked(argc, argv)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    const bool isHeadless = platform::SelectVideoDriver();
    platform::KeepVideoStarted();
    int exitCode = 0;
    {
        CWinApp app;
        if (isHeadless) DriveHeadless(app);
        // Run gets the arguments joined into one command line, and returns false when the run did
        // not complete.
        const bool isRunComplete = app.Run(CCmdLineCutter::JoinArguments(argc, argv));
        app.Release();
        exitCode = isRunComplete ? 0 : -1;
        // The frame count is printed only after a completed headless run.
        if (isHeadless && isRunComplete) {
            std::fprintf(stderr, "Orrimo: headless run ended after %llu frames.\n",
                         static_cast<unsigned long long>(app.GetSceneView().GetFrameCount()));
        }
    }
    return exitCode;
}
