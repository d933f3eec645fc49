// Character scripts in the scene: started from the menu, their system calls acting on the scene,
// their event functions over time, recognised speech and the character's spoken answer.
#include "SceneViewMenuFixture.h"

#include "app/SceneScript.h"
#include "charaai/SpeechInterfaces.h"
#include "character/Character.h"
#include "character/CharacterManager.h"
#include "model/PolyMorphWeights.h"
#include "model/PolyObject.h"
#include "motion/PolyMotion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace test {
namespace {

using Clock = std::chrono::steady_clock;

// Frames of `step` scene seconds, with the window's messages handled between them, until `done`
// holds or `seconds` of wall time have passed.
bool RunFrames(CSceneView& scene, const platform::CInputState& keys,
               const std::function<bool()>& done, double seconds, double step)
{
    // The deadline is in wall time, not scene time: with the 5 ms sleep each frame costs at least
    // 5 ms, so 10 seconds allow at most about 2000 frames, about 66 scene seconds at a step of
    // 1/30.
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        // Messages are handled before each frame, so results that reach the scene through the
        // window procedure arrive while the loop runs.
        platform::CWindowImp::PumpMessages();
        // Scene time moves by exactly `step` per frame, whatever the sleep and the frame itself
        // take in wall time.
        scene.GetFrameClock().Advance(step);
        // A failed frame ends the run at once as a failure, without asking `done`.
        if (!scene.Frame(keys, nullptr)) return false;
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last check after the deadline, so a condition met on the final frame still counts.
    return done();
}

// A script folder "UserFile\Script\<name>" with one source file (the text in UTF-8) and the
// stand motion beside it.
void WriteScript(const CProgramFolder& folder, const std::string& name, const std::string& utf8)
{
    // The relative path uses forward slashes for the OS, while scripts name their own files with
    // backslashes, as the LoadChara and LoadField rows do.
    const std::string relative = "UserFile/Script/" + name;
    // The source is stored in CP932, so a script with Japanese literals, like the one in
    // TheWordsOfTheLastSentenceAreAsked, reaches the script loader in that encoding.
    folder.WriteFile(relative + "/main.zib", text::Utf8ToCp932(utf8));
    // A symbolic link stands in for a copy of the stand motion; std::filesystem::create_symlink
    // throws if the link already exists, so each script name can be written only once per folder.
    std::filesystem::create_symlink(TestDataPath("gene/motion/stand.vmd"),
                                    folder.GetOsPath() + "/" + relative + "/stand.vmd");
}

// Adds to the menu fixture the helpers these tests share: starting character 0, writing a script,
// reaching the script's doll, and running frames until a condition holds.
class SceneScriptTest : public SceneViewMenuTest {
protected:
    void SetUp() override
    {
        SceneViewMenuTest::SetUp();
        LinkUserFiles();
        // The recogniser's configuration: nothing to listen to unless a test names files.
        m_folder.WriteFile("fast.jconf", "# no input files\n");
    }
    // Starts the scene with Gene as the first character, or with a character without a model.
    void StartWithCharacter(bool withModel = true)
    {
        Start();
        // Without a model the character exists but is empty, which the LoadChara rows need so that
        // a load can be seen.
        if (withModel) {
            ASSERT_TRUE(m_scene.LoadCharacterModel(0, kGenePath, false));
            ASSERT_TRUE(Character().GetModel().IsLoaded());
        } else {
            m_scene.AddCharacter(true);
        }
    }
    void WriteScript(const std::string& name, const std::string& utf8)
    {
        test::WriteScript(m_folder, name, utf8);
    }
    CCharacter& Character() { return *m_scene.GetCharacterManager()->GetCharacter(0); }
    const charaai::CDoll* Doll() const
    {
        // Null whenever no script is loaded; callers that dereference Doll() without a check rely
        // on a script having been started.
        return m_scene.GetScript() != nullptr ? m_scene.GetScript()->GetCharaAI().GetDoll()
                                              : nullptr;
    }
    // By default up to 10 seconds of wall time at 30 frames per scene second.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0, double step = 1.0 / 30)
    {
        return RunFrames(m_scene, m_keys, done, seconds, step);
    }
    void RunFor(double seconds)
    {
        // The condition never holds, so this always uses the whole wall time, and its result is
        // dropped.
        RunUntil([] { return false; }, seconds);
    }
    bool IsLooking() { return Character().GetLookAtPlayer().IsEnabled(); }
    static std::string Surrounded(const std::string& body)
    {
        // The three globals take call results in the rows: e.g. Surrounded("@LookAtMe(1);") gives
        // "int r; float d; string s;\nStart()\n{\n@LookAtMe(1);\n}\n".
        return "int r; float d; string s;\nStart()\n{\n" + body + "\n}\n";
    }
};

// The system calls, each seen acting on the scene. `stays` rows wait a while and check that the
// call left the script waiting without an effect.
struct SSystemCallCase {
    const char* name;
    const char* body;  // of "Start"
    // Checked once after two seconds for `stays` rows, otherwise polled after every frame until it
    // holds.
    std::function<bool(CSceneView&, CCharacter&)> effect;
    bool withModel = true;
    bool stays = false;
    // Scene seconds per frame; the WaitMotion rows use 0.25 so the motion's end comes in fewer
    // frames.
    double step = 1.0 / 30;
};

bool Near(float a, float b)
{
    // An absolute tolerance of 1e-4, used for positions, angles and directions alike.
    return std::fabs(a - b) < 1e-4f;
}

bool Near(const geometry::SVector3& v, float x, float y, float z)
{
    return Near(v.x, x) && Near(v.y, y) && Near(v.z, z);
}

std::vector<SSystemCallCase> SystemCallCases()
{
    constexpr float kPi = 3.14159265358979f;
    return {
        {"LoadMotionChangeMotion",
         "@LoadMotion(\"stand\", \"stand.vmd\", 0); @ChangeMotion(\"stand\");",
         [](CSceneView&, CCharacter& c) {
             // The current motion must be the very one registered as "stand", and not looping
             // after a load whose last argument is 0.
             const CPolyMotion* motion = c.GetModel().GetCurrentMotion();
             return motion != nullptr && !motion->IsLooping() &&
                    motion == c.GetModel().GetMotionManager().Find("stand");
         }},
        {"LoadMotionRefusesAPathOutOfTheFolder",
         "@LoadMotion(\"up\", \"..\\\\x\\\\..\\\\..\\\\Script\\\\s\\\\stand.vmd\", 0); "
         "@LookAtMe(1);",
         [](CSceneView&, CCharacter& c) {
             // The path climbs out of the script's folder; nothing may be registered under "up",
             // and the LookAtMe behind the call must not have run.
             return !c.GetLookAtPlayer().IsEnabled() &&
                    c.GetModel().GetMotionManager().Find("up") == nullptr;
         },
         true, true},
        {"ChangeMotionToAMissingMotionWaitsForGood", "@ChangeMotion(\"none\"); @LookAtMe(1);",
         [](CSceneView&, CCharacter& c) { return !c.GetLookAtPlayer().IsEnabled(); }, true, true},
        {"WaitMotionCompletesAtTheMotionsEnd",
         "@LoadMotion(\"stand\", \"stand.vmd\", 0); @ChangeMotion(\"stand\"); @WaitMotion(); "
         "@LookAtMe(1);",
         [](CSceneView&, CCharacter& c) {
             const CPolyMotion* motion = c.GetModel().GetCurrentMotion();
             // The bound counts frames at 30 per second and compares them with GetTime in
             // milliseconds: a last frame of 60 needs a time of at least 2000.
             return c.GetLookAtPlayer().IsEnabled() && motion != nullptr &&
                    motion->GetTime() >= motion->GetLastFrame() * 1000.0 / 30.0;
         },
         true, false, 0.25},
        {"WaitMotionOnALoopingMotionNeverCompletes",
         "@LoadMotion(\"stand\", \"stand.vmd\", 1); @ChangeMotion(\"stand\"); @WaitMotion(); "
         "@LookAtMe(1);",
         [](CSceneView&, CCharacter& c) { return !c.GetLookAtPlayer().IsEnabled(); }, true, true,
         0.25},
        {"LookAtMe", "@LookAtMe(1);",
         [](CSceneView&, CCharacter& c) { return c.GetLookAtPlayer().IsEnabled(); }},
        {"SetCharaPos", "@SetCharaPos(1.5, 0.5, -2.0);",
         [](CSceneView&, CCharacter& c) { return Near(c.GetPosition(), 1.5f, 0.5f, -2.0f); }},
        {"SetCharaPosWithIntegersPlacesAtTheOrigin",
         "@SetCharaPos(1.5, 0.0, 0.0); @SetCharaPos(1, 2, 3); @LookAtMe(1);",
         [](CSceneView&, CCharacter& c) {
             // LookAtMe proves the second call finished; the first call's x of 1.5 makes a move
             // back to the origin visible.
             return c.GetLookAtPlayer().IsEnabled() && Near(c.GetPosition(), 0.0f, 0.0f, 0.0f);
         }},
        {"SetCharaAngleTurnsAboutTheVerticalAxis", "@SetCharaAngle(90.0);",
         [](CSceneView&, CCharacter& c) {
             const geometry::SVector3 front = geometry::TransformNormal(
                 {0.0f, 0.0f, 1.0f}, geometry::RotationMatrix(c.GetRotation()));
             // A quarter turn about the vertical axis takes the +Z front to ±X; fabs lets either
             // turning direction pass.
             return Near(std::fabs(front.x), 1.0f) && Near(front.y, 0.0f) && Near(front.z, 0.0f);
         }},
        {"GetPlayerDistance",
         "@SetCameraPos(0.0, 0.0, -4.0); d = @GetPlayerDistance(); "
         "if (d > 3.999) { if (d < 4.001) @LookAtMe(1); }",
         [](CSceneView&, CCharacter& c) { return c.GetLookAtPlayer().IsEnabled(); }},
        {"LoadChara", "@LoadChara(\"UserFile\\\\Model\\\\Gene\\\\Gene.pmx\");",
         [](CSceneView& scene, CCharacter& c) {
             const auto& recent = scene.GetRecentList(CSceneView::kRecentModel).GetEntries();
             // The path given with backslashes must also land first in the recent-model list,
             // equal to kGenePath.
             return c.GetModel().IsLoaded() && !recent.empty() && recent.front() == kGenePath;
         },
         false},
        {"LoadCharaRefusesPathsOutsideTheProgramFolder",
         "r = @LoadChara(\"..\\\\..\\\\Gene.pmx\"); if (r == 0) { r = @LoadChara(\"/etc/passwd\"); "
         "if (r == 0) @LookAtMe(1); }",
         [](CSceneView& scene, CCharacter& c) {
             // Both refused loads must return 0 for LookAtMe to run; nothing is loaded and the
             // recent list stays empty.
             return c.GetLookAtPlayer().IsEnabled() && !c.GetModel().IsLoaded() &&
                    scene.GetRecentList(CSceneView::kRecentModel).GetEntries().empty();
         },
         false},
        {"LoadField", "@LoadField(\"UserFile\\\\Field\\\\ninja.mqo\");",
         [](CSceneView& scene, CCharacter&) {
             return scene.GetFieldPath() == kStagePath && scene.GetField() != nullptr &&
                    scene.GetField()->IsLoaded();
         }},
        {"LoadFieldRefusesPathsOutsideTheProgramFolder",
         "r = @LoadField(\"../../ninja.mqo\"); if (r == 0) @LookAtMe(1);",
         [](CSceneView& scene, CCharacter& c) {
             // Only a return of 0 reaches LookAtMe, and the refused path must not become the field
             // path.
             return c.GetLookAtPlayer().IsEnabled() && scene.GetFieldPath() != "../../ninja.mqo";
         }},
        {"SetCameraPos", "@SetCameraPos(1.0, 2.0, 3.0);",
         [](CSceneView& scene, CCharacter&) {
             return Near(scene.GetCamera().GetPosition(), 1.0f, 2.0f, 3.0f);
         }},
        {"SetCameraAngle", "@SetCameraAngle(30.0);",
         [kPi](CSceneView& scene, CCharacter&) {
             // The forward axis is the matrix's third row, (sin a, 0, cos a).
             const float a = 30.0f * kPi / 180.0f;
             // For 30 degrees the expected forward axis is about (0.5, 0, 0.866).
             return Near(scene.GetCamera().GetForward(), std::sin(a), 0.0f, std::cos(a));
         }},
        {"SetLightAngle", "@SetLightAngle(30.0, 45.0);",
         [kPi](CSceneView& scene, CCharacter&) {
             const float a = 30.0f * kPi / 180.0f;
             const float b = 45.0f * kPi / 180.0f;
             // For 30 and 45 degrees this expects about (-0.612, -0.707, 0.354).
             return Near(scene.GetLightDirection(), -std::cos(a) * std::cos(b), -std::sin(b),
                         std::sin(a) * std::cos(b));
         }},
        {"GetRandFIsInTheUnitInterval",
         "d = @GetRandF(); if (d >= 0.0) { if (d < 1.0) @LookAtMe(1); }",
         [](CSceneView&, CCharacter& c) { return c.GetLookAtPlayer().IsEnabled(); }},
    };
}

// Each SSystemCallCase row becomes its own test on a fresh fixture.
class SceneScriptCallTest : public SceneScriptTest,
                            public ::testing::WithParamInterface<SSystemCallCase> {};

TEST_P(SceneScriptCallTest, TheCallActsOnTheScene)
{
    const SSystemCallCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWithCharacter(c.withModel));
    WriteScript("s", Surrounded(c.body));
    ASSERT_TRUE(m_scene.StartScript("s"));
    // Character 0 is fetched anew on each check, so a row that loads a model sees the character as
    // it is at that moment.
    const auto effect = [&] { return c.effect(m_scene, Character()); };
    if (c.stays) {
        // `stays` rows cannot wait for a change, so they wait a fixed two seconds and then check
        // that nothing happened.
        RunFor(2.0);
        EXPECT_TRUE(effect());
        // The script still waits in its first call.
        ASSERT_NE(Doll(), nullptr);
        // A pending-call value of 0 or more is taken as the script still sitting in a system call.
        EXPECT_GE(Doll()->GetMachine().GetPendingSystemCall(), 0);
    } else {
        // Generous: a busy machine under the sanitizers runs the frames slowly.
        EXPECT_TRUE(RunUntil(effect, 60.0, c.step));
    }
}

// Rows are named by their `name`, which must be unique and made only of letters, digits and
// underscores for googletest to accept it.
INSTANTIATE_TEST_SUITE_P(SystemCalls, SceneScriptCallTest, ::testing::ValuesIn(SystemCallCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneScriptTest, AScriptChosenOnTheScriptPageRuns)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCharacter());
    WriteScript("Hello", Surrounded("@LookAtMe(1); @SetCharaPos(0.0, 0.0, 1.0);"));
    OpenMenu();
    // The menu is walked by its Japanese labels, "Other" and then "Run script".
    Choose("その他");
    Choose("スクリプト実行");
    ASSERT_EQ(Page(), 25);
    // Only the "Hello" folder exists, so the page lists exactly that one script.
    EXPECT_EQ(Labels(), std::vector<std::string>{"Hello"});
    Choose("Hello");
    EXPECT_FALSE(m_scene.IsMenuOpen());
    // The z of 1.0 comes from the script's SetCharaPos, so both of its calls must have run.
    EXPECT_TRUE(RunUntil([&] { return IsLooking() && Near(Character().GetPosition().z, 1.0f); }));
}

TEST_F(SceneScriptTest, AnEmptyNameStopsTheRunningScript)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCharacter());
    // OnIdle keeps the doll running after Start returns, so the stop can be seen.
    WriteScript("s", "Start() { } OnIdle() { }");
    ASSERT_TRUE(m_scene.StartScript("s"));
    ASSERT_NE(Doll(), nullptr);
    EXPECT_TRUE(Doll()->IsRunning());
    // An empty name succeeds and unloads the script, leaving no doll.
    EXPECT_TRUE(m_scene.StartScript(""));
    EXPECT_EQ(Doll(), nullptr);
}

TEST_F(SceneScriptTest, AFolderWithoutSourcesLoadsButEndsAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCharacter());
    // The folder holds only a text file, yet StartScript still succeeds.
    m_folder.WriteFile("UserFile/Script/empty/readme.txt", "no script here");
    EXPECT_TRUE(m_scene.StartScript("empty"));
    // Doll() is dereferenced unchecked: a doll must exist, and with nothing to run it stops within
    // 5 seconds.
    EXPECT_TRUE(RunUntil([&] { return !Doll()->IsRunning(); }, 5.0));
}

TEST_F(SceneScriptTest, ScriptsThatDoNotCompileDoNotStart)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCharacter());
    // The source leaves the call and Start's body unclosed, so it cannot compile.
    WriteScript("bad", "Start() { @LookAtMe(1) ");
    EXPECT_FALSE(m_scene.StartScript("bad"));
    // A doll is left in place after the failed start, but it never runs.
    ASSERT_NE(Doll(), nullptr);
    EXPECT_FALSE(Doll()->IsRunning());
    // Frames run for half a second to show that nothing of the script acts on the scene.
    RunFor(0.5);
    EXPECT_FALSE(IsLooking());
}

TEST_F(SceneScriptTest, WithoutTheRecognisersConfigurationTheScriptDoesNotStart)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCharacter());
    // Without this file the recogniser cannot start, and with it the whole script start fails.
    std::filesystem::remove(m_folder.GetOsPath() + "/fast.jconf");
    WriteScript("s", Surrounded("@LookAtMe(1);"));
    EXPECT_FALSE(m_scene.StartScript("s"));
    // The notification reads "failed to start Julius"; Sjis converts the literal to the scene's
    // text encoding for the comparison.
    EXPECT_EQ(m_scene.GetNotificationText(), Sjis("Juliusの開始に失敗しました"));
    EXPECT_EQ(Doll(), nullptr);
}

TEST_F(SceneScriptTest, AnIdleScriptGetsOnIdleAboutOnceASecond)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCharacter());
    // Each "OnIdle" turns the character to the other side.
    WriteScript("idle",
                "int side;\nStart() { side = 0; }\n"
                "OnIdle() { if (side == 0) { side = 1; @SetCharaAngle(90.0); } "
                "else { side = 0; @SetCharaAngle(0.0); } }");
    // Times are taken from just before the start, so the first turn's time includes the first idle
    // second.
    const auto started = Clock::now();
    ASSERT_TRUE(m_scene.StartScript("idle"));
    std::vector<double> turns;
    // The character is expected to start unrotated, so the first OnIdle's 90 degrees is the first
    // change seen.
    float last = 0.0f;
    RunUntil(
        [&] {
            // Each change of the y rotation records one turn: 90, then 0, then 90 again.
            const float y = Character().GetRotation().y;
            if (!Near(y, last)) {
                turns.push_back(std::chrono::duration<double>(Clock::now() - started).count());
                last = y;
            }
            return turns.size() >= 3;
        },
        6.0);
    ASSERT_EQ(turns.size(), 3u);
    // Start turns nothing, so the first turn can only come from the first OnIdle, about a second
    // in.
    EXPECT_GT(turns[0], 0.9);
    // Never sooner than the idle second; later by however long a busy machine keeps the frame
    // loop from seeing the turn.
    for (size_t i = 1; i < turns.size(); ++i) {
        EXPECT_GE(turns[i] - turns[i - 1], 0.8) << i;
        EXPECT_LE(turns[i] - turns[i - 1], 2.0) << i;
    }
}

TEST_F(SceneScriptTest, ASentenceHeardDuringOnIdleReachesOnTalkAfterwards)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCharacter());
    WriteScript("talk",
                "Start() { }\nOnIdle() { @SetCharaAngle(90.0); }\n"
                "OnTalk() { if (@IsExistWordBase(\"hello\")) @LookAtMe(1); }");
    ASSERT_TRUE(m_scene.StartScript("talk"));
    // Without frames the script stops in "OnIdle" at its main-thread call.
    const auto waitsInOnIdle = [&] { return Doll()->GetMachine().GetPendingSystemCall() == 11; };
    for (int i = 0; i < 300 && !waitsInOnIdle(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(waitsInOnIdle());
    // The sentence is handed to the scene directly, not through the window.
    m_scene.OnSpeechResult("hello world");
    EXPECT_EQ(m_scene.GetSpeechText(), "hello world");
    // The sentence does not complete the call that the frame has not performed yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Three hundred milliseconds later the script still waits in the same call, and OnTalk has not
    // run.
    EXPECT_TRUE(waitsInOnIdle());
    EXPECT_FALSE(IsLooking());
    // Once frames run, OnIdle's call is performed and OnTalk sees "hello"; the rotation checked
    // afterwards shows that OnIdle's turn really happened.
    EXPECT_TRUE(RunUntil([&] { return IsLooking(); }, 5.0));
    EXPECT_FALSE(Near(Character().GetRotation().y, 0.0f));
}

TEST_F(SceneScriptTest, TheWordsOfTheLastSentenceAreAsked)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCharacter());
    WriteScript("words",
                "Start() { }\nOnTalk() {\n"
                "if (@GetNumofWord() == 4) { if (@GetWordPart(0) == \"名詞\") {\n"
                "if (@GetWordPart(4) == \"\") { if (@IsExistWordReading(\"ネコ\")) {\n"
                "if (@IsExistWordBase(\"走る\")) { if (@IsExistWordBase(\"歩く\") == 0) {\n"
                "@LookAtMe(1); } } } } } } }");
    ASSERT_TRUE(m_scene.StartScript("words"));
    // Delivered before any frame; the sentence waits until OnTalk asks for its words.
    m_scene.OnSpeechResult(Sjis("猫が走った"));
    EXPECT_TRUE(RunUntil([&] { return IsLooking(); }, 5.0));
}

TEST_F(SceneScriptTest, WaitTalkGivesAnEmptyTextAfterAQuietSecond)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCharacter());
    // Passes only if WaitTalk returns an empty text and leaves zero words.
    WriteScript("wait", Surrounded("s = @WaitTalk(); if (s == \"\") { if (@GetNumofWord() == 0) "
                                   "@LookAtMe(1); }"));
    const auto started = Clock::now();
    ASSERT_TRUE(m_scene.StartScript("wait"));
    EXPECT_TRUE(RunUntil([&] { return IsLooking(); }, 5.0));
    // The empty result must not come before about a second of quiet.
    EXPECT_GT(std::chrono::duration<double>(Clock::now() - started).count(), 0.9);
}

TEST_F(SceneScriptTest, WaitTalkEndedByASentenceGivesItsText)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCharacter());
    WriteScript("wait", Surrounded("s = @WaitTalk(); if (s == \"good morning\") @LookAtMe(1);"));
    ASSERT_TRUE(m_scene.StartScript("wait"));
    // Given before any frame, this sentence ends WaitTalk with its text.
    m_scene.OnSpeechResult("good morning");
    EXPECT_TRUE(RunUntil([&] { return IsLooking(); }, 5.0));
}

// The scene view on a window whose procedure hands the recogniser's final results to the scene,
// as the program's window does.
class CSpeechWindow : public CTestWindow {
public:
    // Called with every message before the default procedure handles it.
    std::function<void(uint32_t message, uint64_t wParam, int64_t lParam)> onMessage;
    int64_t WindowProc(uint32_t message, uint64_t wParam, int64_t lParam) override
    {
        if (onMessage) onMessage(message, wParam, lParam);
        return CTestWindow::WindowProc(message, wParam, lParam);
    }
};

// A bare scene on its own window and folder, without the menu fixture, so the recogniser can be
// given a real input file.
class SceneSpeechTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LinkUserFiles(m_folder.GetOsPath());
        ASSERT_TRUE(m_window.CreateWindowImp());
        // The sound loopback lets the test pull the rendered voice with RenderSound below.
        m_scene.SetSoundLoopback(48000);
        // A manual clock means scene time moves only through Advance in RunFrames and the steps
        // passed to Update.
        m_scene.GetFrameClock().SetManual(true);
    }
    void TearDown() override
    {
        // The scene is shut down before its window is destroyed, since the scene was initialised
        // on that window.
        m_scene.Shutdown();
        m_window.DestroyWindowImp();
    }
    // GetScript is dereferenced unchecked, so this may only be called after StartScript has
    // succeeded.
    const charaai::CDoll* Doll() const { return m_scene.GetScript()->GetCharaAI().GetDoll(); }

    CProgramFolder m_folder;
    CSpeechWindow m_window;
    CSceneView m_scene;
    platform::CInputState m_keys;
};

// A WAVE of spoken English made with espeak-ng goes to the recogniser through its configuration;
// the recognised sentence reaches "OnTalk", which answers aloud, and the mouth follows.
TEST_F(SceneSpeechTest, ASpokenSentenceIsAnsweredAloudWithMovingLips)
{
    const std::string wave = m_folder.GetOsPath() + "/hello.wav";
    // espeak-ng must be installed; any non-zero exit status fails the test before the scene is set
    // up.
    ASSERT_EQ(std::system(("espeak-ng -v en-us -s 140 -w '" + wave + "' 'hello'").c_str()), 0);
    // The configuration is written before Initialize, so the recogniser reads hello.wav as its
    // input.
    m_folder.WriteFile("fast.jconf", "# a spoken sentence\n-input hello.wav\n");
    std::vector<std::string> heard;
    m_window.onMessage = [&](uint32_t message, uint64_t wParam, int64_t lParam) {
        if (message != charaai::kSpeechMessage) return;
        // The low 16 bits of wParam must be the final-result kind and the upper bits must be zero;
        // any other speech message is ignored.
        if ((wParam & 0xFFFF) != charaai::kSpeechResultFinal || (wParam >> 16) != 0) return;
        // lParam carries a pointer to the text, which is copied into `heard` and then passed to
        // the scene.
        const char* text = reinterpret_cast<const char*>(lParam);
        heard.emplace_back(text);
        m_scene.OnSpeechResult(text);
    };
    ASSERT_TRUE(m_scene.Initialize(&m_window, kWidth, kHeight, CSceneView::kRunWindow, 0, 1, 1, 0,
                                   nullptr, nullptr, 0));
    ASSERT_TRUE(m_scene.LoadCharacterModel(0, kGenePath, false));
    CCharacter& character = *m_scene.GetCharacterManager()->GetCharacter(0);
    ASSERT_TRUE(character.GetModel().IsLoaded());
    // "OnIdle" keeps the script running until the sentence comes.
    WriteScript(m_folder, "answer",
                "Start() { }\nOnIdle() { }\nOnTalk() { @Talk(\"おかしいな、こんにちは\"); }");
    ASSERT_TRUE(m_scene.StartScript("answer"));
    // Up to 60 seconds of wall time for the recogniser to turn the WAVE into a sentence.
    ASSERT_TRUE(RunFrames(
        m_scene, m_keys, [&] { return !heard.empty(); }, 60.0, 1.0 / 30))
        << "nothing recognised";
    EXPECT_EQ(m_scene.GetSpeechText(), heard.front());
    // The scene's update alone runs from here, often enough to see every vowel's slot.
    const auto answerDue = Clock::now() + std::chrono::seconds(20);
    while (Doll()->GetTalkBuffer().GetLength() <= 0 && Clock::now() < answerDue) {
        ASSERT_TRUE(m_scene.Update(0.01, m_keys, nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(Doll()->GetTalkBuffer().GetLength(), 0);

    // The answer is read オカシイナ、コンニチハ: the mouth goes through お, あ and い, never う or
    // え, while the voice plays.
    std::map<std::string, float> largest;
    std::vector<float> stereo(480 * 2);
    float loudest = 0.0f;
    // The talk buffer's length is taken as milliseconds, with 300 more so that the whole answer is
    // played and observed.
    const auto end =
        Clock::now() + std::chrono::milliseconds(Doll()->GetTalkBuffer().GetLength() + 300);
    while (Clock::now() < end) {
        ASSERT_TRUE(m_scene.Update(0.01, m_keys, nullptr));
        // The stereo buffer holds 480 frames of two interleaved channels; only calls that return
        // true add to the loudest sample.
        if (m_scene.RenderSound(stereo.data(), 480)) {
            for (float sample : stereo) loudest = std::max(loudest, std::fabs(sample));
        }
        for (const SMorphWeightEntry& entry :
             character.GetModel().GetMorphWeights().GetWeightList()) {
            // map::operator[] starts each name at 0, so a morph never reported keeps a largest
            // weight of 0.
            largest[entry.name] = std::max(largest[entry.name], entry.weight);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Proves that the answer was actually heard, not just queued.
    EXPECT_GT(loudest, 0.05f);
    // Only the vowel morphs the model has can move, and every one of them must have.
    int moved = 0;
    for (const char* vowel : {"お", "い", "あ"}) {
        // A vowel the model lacks is skipped rather than failed.
        if (character.GetModel().GetMorphList().FindByName(Sjis(vowel)).empty()) continue;
        EXPECT_GT(largest[Sjis(vowel)], 0.5f) << vowel;
        ++moved;
    }
    // At least two of the three vowels must both exist in the model and have moved.
    EXPECT_GE(moved, 2);
    // う and え do not appear in the answer's reading, so their weights must stay exactly 0, or be
    // missing from the map and read as 0.
    EXPECT_EQ(largest[Sjis("う")], 0.0f);
    EXPECT_EQ(largest[Sjis("え")], 0.0f);
}

}  // namespace
}  // namespace test
