// The application run headless on SDL's offscreen driver, driven by events put into its queue
// from the main loop's frame hook.
#include "app/WinApp.h"

#include "FakeXr.h"
#include "ProgramFolder.h"
#include "TestData.h"

#include "app/CmdLineCutter.h"
#include "app/SceneHands.h"
#include "character/Character.h"
#include "foundation/OsPath.h"
#include "graph/Surface.h"
#include "leapmotion/HandPoses.h"
#include "leapmotion/HandRecordFile.h"
#include "model/PolyObject.h"
#include "motion/PolyMotion.h"
#include "vivehand/HandView.h"

#include "foundation/TextConvert.h"
#include "graph/Graph.h"
#include "platform/EventInjection.h"
#include "platform/KeyMapping.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace {

using Step = std::function<void(CWinApp&)>;

// Each test gets a program folder and an application. m_folder is declared before m_app, so it is
// built first and destroyed after the application, and the constructor writes the settings before
// any Run.
class WinAppTest : public ::testing::Test {
protected:
    WinAppTest()
    {
        // Window-only mode, so that no headset message is shown.
        m_folder.WriteFile("Setting/Startup.setting.txt", "RunType2 = \"2\";\r\n");
    }

    // Runs the application; at the pass given as key, the step runs (it may check what the
    // previous frame saw and push further events). The window is active from the first pass, as
    // a window the user just opened is. After the last step the window is made active again
    // and Esc is pressed.
    bool RunWithSteps(const std::string& commandLine, std::map<uint64_t, Step> steps)
    {
        // With no steps, last is 0, so Esc is pressed at pass 1.
        uint64_t last = steps.empty() ? 0 : steps.rbegin()->first;
        // steps is captured by reference. This holds because the hook is called only while Run
        // runs inside this function, where steps is still alive.
        m_app.SetFrameHook([&, last](uint64_t pass) {
            if (pass == 0)
                platform::PushWindowEvent(m_app.GetWindowId(), SDL_WINDOWEVENT_FOCUS_GAINED);
            auto step = steps.find(pass);
            if (step != steps.end()) step->second(m_app);
            // Focus is regained first because a step may have pushed a focus loss, and keys reach
            // the frame only while the window is active.
            if (pass == last + 1) {
                platform::PushWindowEvent(m_app.GetWindowId(), SDL_WINDOWEVENT_FOCUS_GAINED);
                platform::PushKeyPress(m_app.GetWindowId(), "Escape");
            }
            // A run that stopped answering Esc fails instead of hanging.
            if (pass > last + 200) ADD_FAILURE() << "Esc did not end the run";
            // From pass last + 201 on, every pass adds a failure and asks the window to close.
            if (pass > last + 200)
                platform::PushWindowEvent(m_app.GetWindowId(), SDL_WINDOWEVENT_CLOSE);
        });
        return m_app.Run(commandLine);
    }

    test::CProgramFolder m_folder;
    CWinApp m_app;
};

TEST_F(WinAppTest, EscEndsTheRunAndSavesTheConfiguration)
{
    // -nostartupdlg skips the start-up dialog, and the run type comes from the file the
    // constructor wrote.
    EXPECT_TRUE(RunWithSteps("-nostartupdlg", {}));
    EXPECT_FALSE(m_app.IsStartupDialogShown());
    EXPECT_FALSE(m_app.IsOpen());
    EXPECT_EQ(m_app.GetRunType(), 2);
    EXPECT_GE(m_app.GetSceneView().GetFrameCount(), 1u);
    // The configuration is saved when the run ends, even for a run with no steps.
    EXPECT_TRUE(m_folder.Exists("Setting/Config.con"));
    // Lists that were empty and unchanged are not written.
    EXPECT_FALSE(m_folder.Exists("Setting/RecentModelFileNameList.txt"));
}

TEST_F(WinAppTest, KeysReachTheFrameOnlyWhileTheWindowIsActive)
{
    // Pass 1 holds A and Left Shift down. Pass 2 sees them, the left shift also as plain shift,
    // then loses focus and pushes B. Pass 3 expects no key held: losing focus let go of A and
    // shift, and B was not taken.
    const bool isRunComplete = RunWithSteps(
        "-nostartupdlg",
        {{1,
          [](CWinApp& app) {
              platform::PushWindowEvent(app.GetWindowId(), SDL_WINDOWEVENT_FOCUS_GAINED);
              platform::PushKey(app.GetWindowId(), "A", true);
              platform::PushKey(app.GetWindowId(), "Left Shift", true);
          }},
         {2,
          [](CWinApp& app) {
              const platform::CInputState& keys = app.GetInputState();
              EXPECT_TRUE(keys.IsDown('A'));
              EXPECT_TRUE(keys.IsDown(platform::kVkShift));
              EXPECT_TRUE(keys.IsDown(platform::kVkLShift));
              EXPECT_FALSE(keys.IsDown('B'));
              platform::PushWindowEvent(app.GetWindowId(), SDL_WINDOWEVENT_FOCUS_LOST);
              platform::PushKey(app.GetWindowId(), "B", true);
          }},
         {3, [](CWinApp& app) { EXPECT_TRUE(app.GetInputState().IsClear()); }}});
    EXPECT_TRUE(isRunComplete);
}

// A key let go while another window is active runs no command; once active again it does.
TEST_F(WinAppTest, KeyCommandsRunOnlyWhileTheWindowIsActive)
{
    uint32_t startMode = 0;
    const bool isRunComplete = RunWithSteps(
        "-nostartupdlg",
        {{1,
          [&](CWinApp& app) {
              // H steps the shadow mode through three values. Pressed while the window is inactive
              // it changes nothing; pressed after focus returns it moves one step on.
              startMode = app.GetSceneView().GetShadowMode();
              platform::PushWindowEvent(app.GetWindowId(), SDL_WINDOWEVENT_FOCUS_LOST);
              platform::PushKeyPress(app.GetWindowId(), "H");
          }},
         {2,
          [&](CWinApp& app) {
              EXPECT_EQ(app.GetSceneView().GetShadowMode(), startMode);
              platform::PushWindowEvent(app.GetWindowId(), SDL_WINDOWEVENT_FOCUS_GAINED);
              platform::PushKeyPress(app.GetWindowId(), "H");
          }},
         {3, [&](CWinApp& app) {
              EXPECT_EQ(app.GetSceneView().GetShadowMode(), (startMode + 1) % 3);
          }}});
    EXPECT_TRUE(isRunComplete);
}

TEST_F(WinAppTest, DroppedFilesAreHandedOnInOneCallInOrder)
{
    // Of three dropped paths, two in the folder's model folder and one outside it, only a.pmx is
    // taken. The recent list stores it relative with backslashes and writes it with CRLF.
    const std::string models = m_folder.GetOsPath() + "/UserFile/Model/";
    RunWithSteps("-nostartupdlg",
                 {{1, [&](CWinApp& app) {
                       platform::PushDropFiles(
                           app.GetWindowId(),
                           {models + "a.pmx", "/elsewhere/x.pmx", models + "b.pmx"});
                   }}});
    // Only the first model is taken from one drop.
    EXPECT_THAT(m_app.GetSceneView().GetRecentList(CSceneView::kRecentModel).GetEntries(),
                ::testing::ElementsAre("UserFile\\Model\\a.pmx"));
    EXPECT_EQ(m_folder.ReadFile("Setting/RecentModelFileNameList.txt"),
              "UserFile\\Model\\a.pmx\r\n");
}

// The pixels in which two frames of the window differ.
int DifferingPixels(const CSurface& a, const CSurface& b)
{
    // Only the first three bytes of each pixel are compared. The loops run over a's size, so b
    // must be at least as large.
    int count = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            if (std::memcmp(a.GetPixelAddress(x, y), b.GetPixelAddress(x, y), 3) != 0) ++count;
        }
    }
    return count;
}

TEST_F(WinAppTest, FilesOnTheCommandLineOpenInOrderAndTheCharacterDances)
{
    const std::string gene = test::TestDataPath("gene/Gene_light.pmx");
    const std::string dance = test::TestDataPath("three-mmd-examples/vmd/wavefile_v2.vmd");
    const std::string missing = "/nowhere/missing.vmd";
    // The program name, the option, a model, a motion that does not exist and a real motion are
    // joined into one command line, as the application receives it.
    const char* argv[] = {"orrimo", "-nostartupdlg", gene.c_str(), missing.c_str(), dance.c_str()};
    const std::string commandLine = CCmdLineCutter::JoinArguments(5, const_cast<char**>(argv));

    // An ASSERT inside these lambdas returns only from the lambda. A surface left unfilled is
    // caught by the IsValid check at the end.
    auto readFrame = [](CWinApp& app, CSurface& image) {
        graph::CGraph* graph = app.GetSceneView().GetGraph();
        ASSERT_TRUE(image.Create(graph->GetWidth(), graph->GetHeight(), 32));
        ASSERT_TRUE(graph->ReadBackBuffer(image));
    };
    auto motionTime = [](CWinApp& app) {
        const CPolyMotion* motion =
            app.GetSceneView().GetSelectedCharacter()->GetModel().GetCurrentMotion();
        // -1 stands for no current motion.
        return motion != nullptr ? motion->GetTime() : -1.0;
    };
    std::string startError;
    std::string loadError;
    CSurface early;
    CSurface late;
    double earlyTime = 0.0;
    double lateTime = 0.0;
    // By pass 2 the command-line files have been handled in order: the model, the failed missing
    // motion, then the dance, which is the motion the character holds.
    const bool isRunComplete = RunWithSteps(
        commandLine, {{2,
                       [&](CWinApp& app) {
                           CSceneView& scene = app.GetSceneView();
                           ASSERT_NE(scene.GetSelectedCharacter(), nullptr);
                           EXPECT_EQ(scene.GetSelectedCharacter()->GetModel().GetPath(),
                                     filesystem::FromOsPath(gene));
                           EXPECT_EQ(scene.GetSelectedCharacter()->GetModel().GetMotionPath(),
                                     filesystem::FromOsPath(dance));
                           // The error shown for the missing file is kept, to compare with a
                           // direct load of the same file at pass 40.
                           startError = scene.IsErrorShown() ? scene.GetShownErrorText() : "";
                           readFrame(app, early);
                           earlyTime = motionTime(app);
                       }},
                      {40, [&](CWinApp& app) {
                           readFrame(app, late);
                           lateTime = motionTime(app);
                           // The same missing file chosen as the dance. (A motion that fails to
                           // load leaves the character without one, so this comes after the
                           // dance was seen.)
                           CSceneView& scene = app.GetSceneView();
                           scene.DismissError();
                           EXPECT_FALSE(scene.LoadCharacterMotion(filesystem::FromOsPath(missing)));
                           loadError = scene.IsErrorShown() ? scene.GetShownErrorText() : "";
                       }}});
    EXPECT_TRUE(isRunComplete);
    EXPECT_THAT(text::Cp932ToUtf8(startError),
                ::testing::StartsWith("モーションファイルの読み込みに失敗しました\n"));
    // A motion that fails on the command line is reported with the same text as one loaded
    // directly.
    EXPECT_EQ(startError, loadError);
    // The dance goes on: its clock runs and the character moves on the screen.
    EXPECT_GT(lateTime, earlyTime);
    ASSERT_TRUE(early.IsValid() && late.IsValid());
    // Both frames were read back 38 passes apart, and more than 500 pixels must differ between
    // them.
    EXPECT_GT(DifferingPixels(early, late), 500);
}

TEST_F(WinAppTest, RestoringResizesTheDeviceAndMinimisingDoesNot)
{
    RunWithSteps(
        "-nostartupdlg",
        {{1,
          [](CWinApp& app) {
              graph::CGraph* graph = app.GetSceneView().GetGraph();
              ASSERT_NE(graph, nullptr);
              EXPECT_EQ(graph->GetWidth(), CWinApp::kDefaultClientWidth);
              EXPECT_EQ(graph->GetHeight(), CWinApp::kDefaultClientHeight);
              // The size event asks for 640 × 360, and the graph is expected at that size on the
              // next pass.
              platform::PushWindowEvent(app.GetWindowId(), SDL_WINDOWEVENT_SIZE_CHANGED, 640, 360);
          }},
         {2,
          [](CWinApp& app) {
              EXPECT_EQ(app.GetSceneView().GetGraph()->GetWidth(), 640);
              EXPECT_EQ(app.GetSceneView().GetGraph()->GetHeight(), 360);
              // Minimising must not resize the graph, which stays 640 wide at pass 3.
              platform::PushWindowEvent(app.GetWindowId(), SDL_WINDOWEVENT_MINIMIZED);
          }},
         {3, [](CWinApp& app) { EXPECT_EQ(app.GetSceneView().GetGraph()->GetWidth(), 640); }}});
}

TEST_F(WinAppTest, MouseAndSpeechMessages)
{
    RunWithSteps(
        "-nostartupdlg",
        {{1,
          [](CWinApp& app) {
              platform::PushMouseMotion(app.GetWindowId(), 321, 123);
              platform::PushMouseWheel(app.GetWindowId(), -1);
              // Speech text is passed as CP932, the form in which the scene view's text is
              // compared.
              app.PostMessage(CWinApp::kWmSpeechEvent, 12, text::Utf8ToCp932("こんにちは"));
              // A final result without a text leaves the last one.
              app.PostMessage(CWinApp::kWmSpeechEvent, 12 | (1u << 16), "ignored");
              // A message with 99 and an empty text must not change the speech text either.
              app.PostMessage(CWinApp::kWmSpeechEvent, 99, "");
          }},
         {2, [](CWinApp& app) {
              EXPECT_EQ(app.GetMouseX(), 321);
              EXPECT_EQ(app.GetMouseY(), 123);
              EXPECT_EQ(app.GetSceneView().GetSpeechText(), text::Utf8ToCp932("こんにちは"));
          }}});
}

TEST_F(WinAppTest, OnlyTheFirstSceneArgumentIsTriedAndItsFailureIsReported)
{
    ::testing::internal::CaptureStderr();
    // notes.txt is not a scene. first.SCN is tried even with its extension in capitals, its
    // failure goes to standard error, and second.scn is never mentioned.
    const bool isRunComplete = RunWithSteps("-nostartupdlg notes.txt first.SCN second.scn", {});
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(isRunComplete);
    EXPECT_THAT(errors,
                ::testing::HasSubstr("シーンファイル【 first.SCN 】\nの読み込みに失敗しました"));
    EXPECT_THAT(errors, ::testing::Not(::testing::HasSubstr("second.scn")));
}

TEST_F(WinAppTest, SteamVROptionForcesSteamVRAndFallsBackToTheWindow)
{
    // With no XR runtime, -steamvr sets run type 1 over the saved 0. The initialize error is
    // printed in English because LanguageType2 is 1, and the run still completes.
    test::CNoXrRuntime noRuntime;
    m_folder.WriteFile("Setting/Startup.setting.txt", "RunType2 = \"0\"; LanguageType2 = \"1\";");
    ::testing::internal::CaptureStderr();
    const bool isRunComplete = RunWithSteps("-steamvr -nostartupdlg", {});
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(isRunComplete);
    EXPECT_EQ(m_app.GetRunType(), 1);
    EXPECT_THAT(errors, ::testing::HasSubstr("Steam VR initialize error\n\n["));
}

TEST_F(WinAppTest, OculusFailureIsReportedInJapaneseAndTheProgramGoesOn)
{
    // The option is given with a slash here. Run type 0 stays, and with LanguageType2 at 0 the
    // error is in Japanese.
    test::CNoXrRuntime noRuntime;
    m_folder.WriteFile("Setting/Startup.setting.txt", "RunType2 = \"0\"; LanguageType2 = \"0\";");
    ::testing::internal::CaptureStderr();
    const bool isRunComplete = RunWithSteps("/nostartupdlg", {});
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(isRunComplete);
    EXPECT_EQ(m_app.GetRunType(), 0);
    EXPECT_THAT(errors, ::testing::HasSubstr("Oculusの初期化に失敗しました\n\n["));
}

// With a runtime the chosen headset runs: every pass draws both eyes into it.
TEST_F(WinAppTest, SteamVRWithARuntimeDrawsEveryPassIntoTheHeadset)
{
    // The fake runtime is given 64 × 48 images. At pass 6 the test records whether the headset
    // runs, the runtime's frame counts and the scene's frame count.
    test::CFakeXr runtime("size 64 48\n");
    m_folder.WriteFile("Setting/Startup.setting.txt", "RunType2 = \"1\"; LanguageType2 = \"1\";");
    bool isHeadsetRunning = false;
    SFakeXrFrames frames;
    uint64_t sceneFrames = 0;
    ::testing::internal::CaptureStderr();
    const bool isRunComplete =
        RunWithSteps("-nostartupdlg", {{6, [&](CWinApp& app) {
                                            // GetVRDevice may return null, so it is checked before
                                            // IsInitialized.
                                            isHeadsetRunning = app.GetVRDevice() &&
                                                               app.GetVRDevice()->IsInitialized();
                                            frames = test::CFakeXr::GetFrames();
                                            sceneFrames = app.GetSceneView().GetFrameCount();
                                        }}});
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(isRunComplete);
    EXPECT_EQ(m_app.GetRunType(), 1);
    EXPECT_THAT(errors, ::testing::Not(::testing::HasSubstr("initialize error")));
    EXPECT_TRUE(isHeadsetRunning);
    EXPECT_GE(sceneFrames, 5u);
    // Every scene frame was projected to the headset, one for one, and the first view has the
    // runtime's width.
    EXPECT_EQ(frames.projected, sceneFrames);
    EXPECT_EQ(frames.views[0].width, 64);
}

// Registering a class again counts one more window and keeps the first description's style. Each
// Release takes one away, and the class is gone at zero. The name EDIT is not registered.
TEST(WindowClassTest, OneRegistrationPerClassCountedByItsWindows)
{
    using platform::CWindowClass;
    CWindowClass description;
    description.style = platform::kCsDblClks;
    CWindowClass::Register("TestClass", description);
    CWindowClass::Register("TestClass", CWindowClass());
    EXPECT_EQ(CWindowClass::GetWindowCount("TestClass"), 2);
    EXPECT_EQ(CWindowClass::GetStyle("TestClass"), platform::kCsDblClks);
    CWindowClass::Release("TestClass");
    EXPECT_TRUE(CWindowClass::IsRegistered("TestClass"));
    CWindowClass::Release("TestClass");
    EXPECT_FALSE(CWindowClass::IsRegistered("TestClass"));
    CWindowClass::Register("EDIT", description);
    EXPECT_FALSE(CWindowClass::IsRegistered("EDIT"));
}

}  // namespace

// "-hands=FILE" plays a recorded hand file: the hands connect as a tracker on the desk though
// the settings name none, and the recorded right hand is drawn.
TEST_F(WinAppTest, TheHandsOptionPlaysARecordedHandFile)
{
    std::vector<leapmotion::STrackedFrame> frames;
    // Sixty frames 33 ms apart, each holding one open hand made by MakeHand.
    for (int frame = 0; frame < 60; ++frame) {
        frames.push_back({static_cast<uint32_t>(frame * 33),
                          {handposes::MakeHand(false, {0, 0, 0}, handposes::EShape::kOpen)}});
    }
    leapmotion::CHandRecordFile file;
    file.SetFrames(frames);
    const std::vector<uint8_t> bytes = file.Serialize();
    // The serialized recording is written into the program folder and named by a relative path on
    // the command line.
    m_folder.WriteFile("UserFile/Hands.lhr", std::string(bytes.begin(), bytes.end()));
    // isDrawn starts false, so a step that never ran fails the test.
    bool isDrawn = false;
    EXPECT_TRUE(RunWithSteps("-nostartupdlg -hands=UserFile/Hands.lhr", {{10, [&](CWinApp& app) {
        const CSceneHands* hands = app.GetSceneView().GetHands();
        ASSERT_NE(hands, nullptr);
        // By pass 10 the hand view shows its right hand.
        isDrawn = hands->GetHandView()->IsVisible(handobject::CHandView::kRight);
    }}}));
    EXPECT_TRUE(isDrawn);
}

// A recorded hand file that cannot be read leaves the program without hands, running.
TEST_F(WinAppTest, AnUnreadableHandFileLeavesNoHands)
{
    // Text that is not a recording makes loading fail. At pass 5 there are no hands, and the run
    // still ends with Esc.
    m_folder.WriteFile("UserFile/Hands.lhr", "not a hand file");
    // hasHands starts true, so a step that never ran fails the test.
    bool hasHands = true;
    EXPECT_TRUE(RunWithSteps("-nostartupdlg -hands=UserFile/Hands.lhr", {{5, [&](CWinApp& app) {
        hasHands = app.GetSceneView().GetHands() != nullptr;
    }}}));
    EXPECT_FALSE(hasHands);
}
