// The scene view on an offscreen window with a loopback sound device and a manual frame clock,
// in a program folder of its own.
#include "app/SceneView.h"

#include "ProgramFolder.h"
#include "SceneViewFixture.h"
#include "TestData.h"

#include "app/FrameRateCounter.h"
#include "app/NotificationFade.h"
#include "character/Character.h"
#include "character/CharacterManager.h"
#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"
#include "graph/Graph.h"
#include "graph/ImageLoader.h"
#include "graph/Surface.h"
#include "graph/TextSprite.h"
#include "platform/InputState.h"
#include "platform/KeyMapping.h"
#include "platform/WindowImp.h"
#include "scenefile/SceneFileReader.h"
#include "scenefile/SceneFileWriter.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace test;

TEST_F(SceneViewTest, InitializeStartsTheSceneAndShutdownIsSafeTwice)
{
    ASSERT_TRUE(Initialize()) << text::Cp932ToUtf8(m_scene.GetErrorText());
    EXPECT_EQ(m_scene.GetErrorText(), "");
    ASSERT_NE(m_scene.GetGraph(), nullptr);
    ASSERT_NE(m_scene.GetSoundDevice(), nullptr);
    EXPECT_TRUE(m_scene.GetSoundDevice()->IsLoopback());
    // Camera start without a headset, and the light of the angles 45 and 60 degrees.
    const geometry::SVector3 camera = m_scene.GetCamera().GetPosition();
    EXPECT_FLOAT_EQ(camera.x, 0.0f);
    EXPECT_FLOAT_EQ(camera.y, 1.25f);
    EXPECT_FLOAT_EQ(camera.z, -3.0f);
    const geometry::SVector3 light = m_scene.GetLightDirection();
    EXPECT_NEAR(light.x, -std::cos(0.7853982f) * 0.5f, 1e-6);
    EXPECT_NEAR(light.y, -std::sin(1.0471976f), 1e-6);
    EXPECT_NEAR(light.z, std::sin(0.7853982f) * 0.5f, 1e-6);
    // The configured projection and the default field (not a recent file).
    EXPECT_FLOAT_EQ(m_scene.GetProjection().GetFieldOfView(), 45.0f);
    EXPECT_EQ(m_scene.GetFieldPath(), CSceneView::kDefaultField);
    EXPECT_TRUE(m_scene.GetRecentList(CSceneView::kRecentField).GetEntries().empty());
    // This program folder has no demo content: the missing default field only shows an error.
    EXPECT_TRUE(m_scene.IsErrorShown());
    EXPECT_EQ(m_scene.GetShownErrorText(), Sjis("フィールドファイルの読み込みに失敗しました"));
    EXPECT_TRUE(FrameAfter(0.016));

    m_scene.Shutdown();
    EXPECT_EQ(m_scene.GetGraph(), nullptr);
    EXPECT_EQ(m_scene.GetSoundDevice(), nullptr);
    m_scene.Shutdown();
    // The window may still send messages: a frame without a device does nothing.
    EXPECT_TRUE(m_scene.Frame(m_keys, nullptr));
    // Initialize starts over from whatever exists.
    ASSERT_TRUE(Initialize());
    ASSERT_TRUE(Initialize());
    EXPECT_EQ(m_scene.GetErrorText(), "");
    EXPECT_TRUE(FrameAfter(0.016));
}

TEST_F(SceneViewTest, WithoutAWindowTheDeviceStepFailsWithItsLine)
{
    EXPECT_FALSE(m_scene.Initialize(nullptr, kWidth, kHeight, CSceneView::kRunWindow, 0, 1, 1, 0,
                                    nullptr, nullptr, 0));
    EXPECT_EQ(m_scene.GetErrorText(), Sjis("Direct3Dデバイスの作成に失敗しました\n"));
    EXPECT_EQ(m_scene.GetGraph(), nullptr);
    m_scene.Shutdown();
    m_scene.Shutdown();
}

// A program folder whose SystemData lacks one file: each missing file fails its own step,
// with its own line and no other.
TEST_F(SceneViewTest, EachMissingDataFileFailsItsStepWithItsLine)
{
    struct SCase {
        const char* missing;  // below SystemData
        const char* line;
    };
    const SCase cases[] = {
        {"Shader.sha", "3Dシェーダマネージャの作成に失敗しました\n"},
        // The menu's marks are the first sprites made.
        {"Shader/SpriteShader.sha", "メインメニューの作成に失敗しました\n"},
        {"menuitem.mqo", "メインメニューの作成に失敗しました\n"},
        {"arrow.mqo", "メインメニューの作成に失敗しました\n"},
        {"EnvTexture/512x512_3.png", "環境マップの作成に失敗しました\n"},
        {"EnvTexture/128x128_0.png", "イラディアンスマップの作成に失敗しました\n"},
    };
    namespace fs = std::filesystem;
    const fs::path built = fs::path(test::BuildProgramFolder()) / "SystemData";
    const fs::path local = fs::path(m_folder.GetOsPath()) / "SystemData";
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.missing);
        fs::remove_all(local);
        // A copy of the built folder made of links, without the missing file.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(built)) {
            const fs::path relative = fs::relative(entry.path(), built);
            if (relative == fs::path(c.missing)) continue;
            if (entry.is_directory()) {
                fs::create_directories(local / relative);
            } else {
                fs::create_directories((local / relative).parent_path());
                fs::create_symlink(entry.path(), local / relative);
            }
        }
        EXPECT_FALSE(Initialize());
        EXPECT_EQ(m_scene.GetErrorText(), Sjis(c.line));
        m_scene.Shutdown();
    }
}

TEST_F(SceneViewTest, ALongFrameAdvancesTheSceneByAtMostFiftyMilliseconds)
{
    ASSERT_TRUE(Initialize());
    ASSERT_TRUE(FrameAfter(0.2));
    EXPECT_NEAR(m_scene.GetSceneTime(), 0.05, 1e-9);
    ASSERT_TRUE(FrameAfter(0.016));
    EXPECT_NEAR(m_scene.GetSceneTime(), 0.066, 1e-9);
    // A recording keeps all of its time, in steps no longer than the cap.
    ASSERT_TRUE(m_scene.RenderFrame(0.2));
    EXPECT_NEAR(m_scene.GetSceneTime(), 0.266, 1e-9);
}

TEST_F(SceneViewTest, TheFrameRateTextChangesAtMostOnceASecond)
{
    ASSERT_TRUE(Initialize());
    for (int frame = 1; frame < 100; ++frame) ASSERT_TRUE(FrameAfter(0.010));
    EXPECT_EQ(m_scene.GetFrameRateText(), "");
    ASSERT_TRUE(FrameAfter(0.010));  // 100 frames in 1000 ms
    EXPECT_EQ(m_scene.GetFrameRateText(), "100.00 fps");
    for (int frame = 0; frame < 30; ++frame) ASSERT_TRUE(FrameAfter(0.020));
    EXPECT_EQ(m_scene.GetFrameRateText(), "100.00 fps");
    for (int frame = 0; frame < 20; ++frame) ASSERT_TRUE(FrameAfter(0.020));
    EXPECT_EQ(m_scene.GetFrameRateText(), "50.00 fps");
}

TEST(FrameRateCounterTest, TextHasTwoDecimalsAndAtLeastFourCharacters)
{
    EXPECT_EQ(CFrameRateCounter::FormatText(7.5), "7.50 fps");
    EXPECT_EQ(CFrameRateCounter::FormatText(59.999), "60.00 fps");
    EXPECT_EQ(CFrameRateCounter::FormatText(0.0), "0.00 fps");
    EXPECT_EQ(CFrameRateCounter::FormatText(144.125), "144.12 fps");
    // Measured over the time that really passed, also across the wrap of the millisecond clock.
    CFrameRateCounter counter;
    counter.Reset(0xFFFFFF00u);
    EXPECT_FALSE(counter.CountFrame(0xFFFFFF00u + 500));
    EXPECT_TRUE(counter.CountFrame(0xFFFFFF00u + 1250));
    EXPECT_DOUBLE_EQ(counter.GetFrameRate(), 2 * 1000.0 / 1250.0);
}

TEST(NotificationFadeTest, VisibleForASecondFadingDuringTheNextGoneAfterTwo)
{
    struct SCase {
        uint32_t after;
        bool isVisible;
        float alpha;
    };
    const SCase cases[] = {{0, true, 1.0f},     {999, true, 1.0f},  {1000, true, 1.0f},
                           {1250, true, 0.75f}, {1500, true, 0.5f}, {1999, true, 0.001f},
                           {2000, false, 0.0f}, {5000, false, 0.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.after);
        CNotificationFade fade;
        fade.Show(0xFFFFFC00u);  // shown just before the millisecond clock wraps
        fade.Update(0xFFFFFC00u + c.after);
        EXPECT_EQ(fade.IsVisible(), c.isVisible);
        EXPECT_NEAR(fade.GetAlpha(), c.alpha, 1e-6);
    }
}

TEST_F(SceneViewTest, ANotificationFadesOutAndAnErrorStaysUntilDismissed)
{
    ASSERT_TRUE(Initialize());
    const std::string notice = Sjis("物理エンジン on");
    ASSERT_TRUE(m_scene.ShowNotification(notice));
    const CTextSprite* sprite = m_scene.GetNotificationSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(m_scene.GetNotificationText(), notice);
    ASSERT_TRUE(FrameAfter(0.5));
    EXPECT_TRUE(sprite->IsVisible());
    EXPECT_FLOAT_EQ(sprite->GetColour()[3], 1.0f);
    ASSERT_TRUE(FrameAfter(1.0));  // 1500 ms
    EXPECT_TRUE(sprite->IsVisible());
    EXPECT_NEAR(sprite->GetColour()[3], 0.5f, 1e-4);
    ASSERT_TRUE(FrameAfter(0.5));  // 2000 ms
    EXPECT_FALSE(sprite->IsVisible());

    m_scene.ShowError(Sjis("モーションファイルの読み込みに失敗しました"));
    for (int frame = 0; frame < 5; ++frame) ASSERT_TRUE(FrameAfter(1.0));
    EXPECT_TRUE(m_scene.IsErrorShown());
    m_scene.MenuConfirm();
    EXPECT_FALSE(m_scene.IsErrorShown());
    m_scene.ShowError("error");
    m_scene.ToggleMenu();
    EXPECT_FALSE(m_scene.IsErrorShown());
}

TEST_F(SceneViewTest, DroppedFilesLoadOnlyTheFirstModelInsideTheModelFolder)
{
    ASSERT_TRUE(Initialize());
    const std::string folder = filesystem::FromOsPath(m_folder.GetOsPath());
    struct SCase {
        const char* name;
        std::vector<std::string> dropped;
        std::vector<std::string> recentModels;
    };
    const SCase cases[] = {
        {"outside the model folder", {folder + "\\UserFile\\Motion\\a.pmx", "\\tmp\\b.pmx"}, {}},
        {"the model folder in other letter case",
         {folder + "\\userfile\\MODEL\\Gene\\Gene.pmx"},
         {"userfile\\MODEL\\Gene\\Gene.pmx"}},
        {"two models: only the first inside the folder",
         {"\\elsewhere\\x.pmx", folder + "\\UserFile\\Model\\A\\a.pmx",
          folder + "\\UserFile\\Model\\B\\b.pmx"},
         {"UserFile\\Model\\A\\a.pmx", "userfile\\MODEL\\Gene\\Gene.pmx"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene.OpenDroppedFiles(c.dropped);
        EXPECT_EQ(m_scene.GetRecentList(CSceneView::kRecentModel).GetEntries(), c.recentModels);
    }
}

TEST_F(SceneViewTest, TheFieldAlreadyShownLoadsAgainOnlyWhenForced)
{
    ASSERT_TRUE(Initialize());
    const CRecentFileNameList& recent = m_scene.GetRecentList(CSceneView::kRecentField);
    EXPECT_TRUE(m_scene.LoadField(CSceneView::kDefaultField, true, false));
    EXPECT_TRUE(recent.GetEntries().empty());
    EXPECT_TRUE(m_scene.LoadField(CSceneView::kDefaultField, true, true));
    EXPECT_THAT(recent.GetEntries(), testing::ElementsAre(CSceneView::kDefaultField));
    // A field that cannot be loaded is remembered all the same.
    EXPECT_TRUE(m_scene.LoadField("UserFile\\Field\\Missing\\Missing.pmx", true, false));
    EXPECT_EQ(recent.GetEntries().front(), "UserFile\\Field\\Missing\\Missing.pmx");
}

TEST_F(SceneViewTest, MusicPlaysThroughTheSoundDeviceAndStops)
{
    ASSERT_TRUE(Initialize());
    const std::string wave = filesystem::FromOsPath(kWave);
    ASSERT_TRUE(m_scene.PlayMusic(wave));
    ASSERT_NE(m_scene.GetMusic(), nullptr);
    EXPECT_TRUE(m_scene.GetMusic()->IsPlaying());
    EXPECT_EQ(m_scene.GetRecentList(CSceneView::kRecentBGM).GetEntries().front(), wave);
    std::vector<float> mixed(48000 * 2);
    ASSERT_TRUE(m_scene.RenderSound(mixed.data(), 48000));
    float loudest = 0.0f;
    for (float sample : mixed) loudest = std::max(loudest, std::fabs(sample));
    EXPECT_GT(loudest, 0.05f);

    ASSERT_TRUE(m_scene.PlayMusic(""));
    EXPECT_FALSE(m_scene.GetMusic()->IsPlaying());
    ASSERT_TRUE(m_scene.RenderSound(mixed.data(), 4800));
    for (int i = 0; i < 4800 * 2; ++i) ASSERT_EQ(mixed[i], 0.0f) << i;

    // A file that cannot be played still goes to the front of the list.
    EXPECT_TRUE(m_scene.PlayMusic("UserFile\\BGM\\missing.wav"));
    EXPECT_FALSE(m_scene.GetMusic()->IsPlaying());
    EXPECT_EQ(m_scene.GetRecentList(CSceneView::kRecentBGM).GetEntries().front(),
              "UserFile\\BGM\\missing.wav");
}

TEST_F(SceneViewTest, ASceneFileSetsCameraLightFieldMusicAndGravity)
{
    ASSERT_TRUE(Initialize());
    SSceneFile scene;
    scene.cameraPosition = {1.0f, 2.0f, -5.0f};
    scene.cameraOrientation = {0.0f, 0.7071068f, 0.0f, 0.7071068f};
    scene.lightAngles[0] = 90.0f;
    scene.lightAngles[1] = 0.0f;
    scene.shadowMode = SSceneFile::kShadowOff;
    scene.fieldPath = "UserFile\\Field\\Stage\\Stage.pmx";
    scene.musicPath = filesystem::FromOsPath(kWave);
    scene.gravity = 4.9f;
    CSceneFileWriter writer;
    std::string path = InternalPath("Setting/scene.scn");
    std::filesystem::create_directories(m_folder.GetOsPath() + "/Setting");
    ASSERT_TRUE(writer.Save(path, scene)) << writer.GetErrorText();

    ASSERT_TRUE(m_scene.LoadScene(path));
    EXPECT_FLOAT_EQ(m_scene.GetCamera().GetPosition().z, -5.0f);
    EXPECT_NEAR(m_scene.GetCamera().GetForward().x, 1.0f, 1e-5);
    EXPECT_NEAR(m_scene.GetLightDirection().z, 1.0f, 1e-6);
    EXPECT_EQ(m_scene.GetShadowMode(), SSceneFile::kShadowOff);
    EXPECT_EQ(m_scene.GetFieldPath(), scene.fieldPath);
    EXPECT_TRUE(m_scene.GetMusic()->IsPlaying());
    EXPECT_FLOAT_EQ(m_scene.GetGravity(), 4.9f);
    EXPECT_EQ(m_scene.GetCurrentScenePath(), path);

    // A character of a scene without "all" shadows is drawn all the same.
    SSceneCharacter gene;
    gene.modelPath = test::TestDataInternalPath("gene/Gene_light.pmx");
    gene.position = {0.5f, 0.0f, 1.0f};
    scene.characters.push_back(gene);
    const std::string withGene = InternalPath("Setting/gene.scn");
    ASSERT_TRUE(writer.Save(withGene, scene)) << writer.GetErrorText();
    ASSERT_TRUE(m_scene.LoadScene(withGene));
    ASSERT_EQ(m_scene.GetCharacterManager()->GetCount(), 1u);
    const CCharacter* character = m_scene.GetSelectedCharacter();
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(character->GetModel().IsLoaded());
    EXPECT_TRUE(character->GetRenderFlag());
    EXPECT_FLOAT_EQ(character->GetPosition().x, 0.5f);
    EXPECT_EQ(m_scene.GetRecentList(CSceneView::kRecentModel).GetEntries().front(), gene.modelPath);
    path = withGene;

    // A damaged file changes nothing.
    m_folder.WriteFile("Setting/damaged.scn", "SCN");
    EXPECT_FALSE(m_scene.LoadScene(InternalPath("Setting/damaged.scn")));
    EXPECT_EQ(m_scene.GetCurrentScenePath(), path);
    EXPECT_FLOAT_EQ(m_scene.GetGravity(), 4.9f);
}

TEST_F(SceneViewTest, ASavedSceneHoldsWhatWasLoadedAndStepsThroughTheSceneFolder)
{
    ASSERT_TRUE(Initialize());
    std::filesystem::create_directories(m_folder.GetOsPath() + "/Setting");
    SSceneFile scene;
    scene.cameraPosition = {0.25f, 1.5f, -4.0f};
    scene.cameraOrientation = {0.0f, 1.0f, 0.0f, 0.0f};
    scene.lightAngles[0] = 30.0f;
    scene.lightAngles[1] = 70.0f;
    scene.shadowMode = SSceneFile::kShadowOn;
    scene.render.lightIntensity = 2.5f;
    scene.render.renderMode = 1;
    scene.fieldPath = "UserFile\\Field\\Stage\\Stage.pmx";
    scene.fieldPosition = {1.0f, 0.0f, 2.0f};
    scene.fieldOrientation = {0.0f, 1.0f, 0.0f, 0.0f};
    scene.musicPath = filesystem::FromOsPath(kWave);
    scene.gravity = 7.5f;
    SSceneCharacter gene;
    gene.modelPath = test::TestDataInternalPath("gene/Gene_light.pmx");
    gene.motionPath = test::TestDataInternalPath("gene/motion/22_apology.vmd");
    gene.voicePath = filesystem::FromOsPath(kWave);
    gene.position = {0.5f, 0.0f, 1.0f};
    gene.orientation = {0.0f, 1.0f, 0.0f, 0.0f};
    gene.morphWeights = {{Sjis("まばたき"), 0.5f}};
    gene.adjustBoneMode = 0;
    scene.characters = {gene, gene};
    scene.characters[1].position = {-0.5f, 0.0f, 1.0f};
    scene.characters[1].voicePath.clear();
    scene.characters[1].motionLink = 0;
    // Paths as the program names them, relative to the program folder.
    const std::string first = "Setting\\first.scn";
    CSceneFileWriter writer;
    ASSERT_TRUE(writer.Save(first, scene)) << writer.GetErrorText();
    ASSERT_TRUE(m_scene.LoadScene(first));

    // Saved as loaded: every item comes back.
    const std::string second = "Setting\\second.scn";
    ASSERT_TRUE(m_scene.SaveScene(second));
    EXPECT_EQ(m_scene.GetCurrentScenePath(), second);
    EXPECT_EQ(m_scene.GetNotificationText(), Sjis("シーンを保存しました") + "\n[" + second + "]");
    SSceneFile saved;
    CSceneFileReader reader;
    ASSERT_TRUE(reader.Load(second, saved)) << reader.GetErrorText();
    EXPECT_EQ(saved, scene);

    // A save that cannot be written says so and keeps the current scene.
    EXPECT_FALSE(m_scene.SaveScene("Missing\\third.scn"));
    EXPECT_THAT(m_scene.GetNotificationText(), testing::StartsWith("SaveError current scene\n["));
    EXPECT_EQ(m_scene.GetCurrentScenePath(), second);

    // Two scene files: the next (Page Down) and the previous (Page Up) of either is the other.
    m_scene.ExecuteKeyCommand(platform::kVkNext);
    EXPECT_EQ(m_scene.GetCurrentScenePath(), first);
    EXPECT_EQ(m_scene.GetNotificationText(), Sjis("次のシーン") + "\n[first]");
    m_scene.ExecuteKeyCommand(platform::kVkPrior);
    EXPECT_EQ(m_scene.GetCurrentScenePath(), second);
    EXPECT_EQ(m_scene.GetNotificationText(), Sjis("前のシーン") + "\n[second]");
}

TEST_F(SceneViewTest, SaveFileListsWritesTheConfigurationAndChangedLists)
{
    ASSERT_TRUE(Initialize());
    ASSERT_TRUE(m_scene.PlayMusic("UserFile\\BGM\\song.wav"));
    m_scene.SaveFileLists();
    EXPECT_TRUE(m_folder.Exists("Setting/Config.con"));
    EXPECT_EQ(m_folder.ReadFile("Setting/RecentBGMFileNameList.txt"),
              "UserFile\\BGM\\song.wav\r\n");
    EXPECT_FALSE(m_folder.Exists("Setting/RecentModelFileNameList.txt"));
}

}  // namespace

namespace {

// The colour of the built environment map in direction d, looked up on the CPU: the face of the
// largest component, faces +X, −X, +Y, −Y, +Z, −Z with their rows growing downwards.
std::vector<int> EnvironmentColour(geometry::SVector3 d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    int face = 0;
    float a = 0, b = 0;
    if (ax >= ay && ax >= az) {
        face = d.x > 0 ? 0 : 1;
        a = (d.x > 0 ? -d.z : d.z) / ax;
        b = -d.y / ax;
    } else if (ay >= az) {
        face = d.y > 0 ? 2 : 3;
        a = d.x / ay;
        b = (d.y > 0 ? d.z : -d.z) / ay;
    } else {
        face = d.z > 0 ? 4 : 5;
        a = (d.z > 0 ? d.x : -d.x) / az;
        b = -d.y / az;
    }
    CSurfacePtr image(
        LoadImage("SystemData\\EnvTexture\\512x512_" + std::to_string(face) + ".png"));
    EXPECT_NE(image.get(), nullptr);
    if (image.get() == nullptr) return {};
    const int x = std::clamp(static_cast<int>((a + 1) * 0.5f * 512), 0, 511);
    const int y = std::clamp(static_cast<int>((b + 1) * 0.5f * 512), 0, 511);
    const uint8_t* p = image->GetPixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

class SceneViewFrameTest : public SceneViewTest, public ::testing::WithParamInterface<int> {};

// A frame of the empty scene: the back buffer cleared and the sky drawn around the camera. With
// tone mapping off every pixel shows the environment map in the direction of its view ray, so
// the camera, the projection, the sky dome and the cube faces must all agree; drawn straight
// into the window and through the multisampled scene target alike.
TEST_P(SceneViewFrameTest, TheSkyShowsTheEnvironmentInTheDirectionOfEachPixel)
{
    ASSERT_TRUE(Initialize(GetParam())) << text::Cp932ToUtf8(m_scene.GetErrorText());
    m_scene.GetRenderParam().toneMappingOn = 0;
    m_scene.DismissError();  // this program folder has no default field
    // Looking up and to the right, so that three faces show; the points keep away from the
    // horizon, where the map changes abruptly from sky to ground.
    m_scene.GetCamera().SetRotation(geometry::QuaternionFromEulerXYZ({-0.35f, 0.6f, 0.0f}));
    ASSERT_TRUE(m_scene.Draw());
    CSurfacePtr frame = ReadFrame();

    const geometry::SMatrix4 projection = m_scene.GetProjection().GetMatrix();
    const geometry::SMatrix4 toWorld = geometry::RotationMatrix(m_scene.GetCamera().GetRotation());
    const int points[][2] = {{80, 48}, {20, 60}, {140, 20}, {40, 70}, {150, 75}, {100, 5}};
    for (const auto& point : points) {
        SCOPED_TRACE(testing::Message() << point[0] << "," << point[1]);
        const float ndcX = (point[0] + 0.5f) / kWidth * 2 - 1;
        const float ndcY = 1 - (point[1] + 0.5f) / kHeight * 2;
        const geometry::SVector3 ray = geometry::Normalize(geometry::TransformNormal(
            {ndcX / projection.m[0][0], ndcY / projection.m[1][1], 1.0f}, toWorld));
        const std::vector<int> expected = EnvironmentColour(ray);
        const std::vector<int> seen = PixelAt(*frame, point[0], point[1]);
        ASSERT_EQ(expected.size(), 3u);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(seen[channel], expected[channel], 6) << "channel " << channel;
        }
        EXPECT_EQ(seen[3], 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Multisampling, SceneViewFrameTest, testing::Values(0, 4));

}  // namespace

namespace {

// The number of pixels whose colour differs by more than `threshold` in some channel.
int CountChangedPixels(const CSurface& a, const CSurface& b, int x0, int y0, int x1, int y1,
                       int threshold)
{
    int changed = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::vector<int> p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            for (int c = 0; c < 3; ++c) {
                if (std::abs(p[c] - q[c]) > threshold) {
                    ++changed;
                    break;
                }
            }
        }
    }
    return changed;
}

// Gene in front of the camera: the character covers the middle of the frame and leaves its
// edges to the sky and the field; a second of the dance moves her.
TEST_F(SceneViewTest, GeneStandsInTheMiddleOfTheFrameAndDances)
{
    ASSERT_TRUE(Initialize());
    m_scene.LoadField("", false, true);
    m_scene.DismissError();  // this program folder has no default field
    ASSERT_TRUE(m_scene.RenderFrame(0.0));
    CSurfacePtr empty = ReadFrame();

    ASSERT_TRUE(
        m_scene.LoadCharacterModel(0, test::TestDataInternalPath("gene/Gene_light.pmx"), false));
    EXPECT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
    ASSERT_NE(m_scene.GetSelectedCharacter(), nullptr);
    ASSERT_TRUE(m_scene.RenderFrame(0.0));
    CSurfacePtr standing = ReadFrame();
    // At three metres she is about 30 × 50 pixels of the middle third; the outer columns stay
    // sky.
    EXPECT_GT(CountChangedPixels(*empty, *standing, kWidth / 3, kHeight / 4, kWidth * 2 / 3,
                                 kHeight * 3 / 4, 24),
              300);
    EXPECT_EQ(CountChangedPixels(*empty, *standing, 0, 0, 16, kHeight, 2), 0);
    EXPECT_EQ(CountChangedPixels(*empty, *standing, kWidth - 16, 0, kWidth, kHeight, 2), 0);

    ASSERT_TRUE(
        m_scene.LoadCharacterMotion(test::TestDataInternalPath("gene/motion/01_happy.vmd")));
    EXPECT_EQ(m_scene.GetRecentList(CSceneView::kRecentMotion).GetEntries().front(),
              test::TestDataInternalPath("gene/motion/01_happy.vmd"));
    ASSERT_TRUE(m_scene.RenderFrame(1.0));
    CSurfacePtr dancing = ReadFrame();
    EXPECT_GT(CountChangedPixels(*standing, *dancing, 0, 0, kWidth, kHeight, 24), 10);

    // A motion that cannot be read is shown as an error and leaves the recent list.
    EXPECT_FALSE(m_scene.LoadCharacterMotion("UserFile\\Motion\\missing.vmd"));
    EXPECT_TRUE(m_scene.IsErrorShown());
    EXPECT_THAT(m_scene.GetShownErrorText(),
                testing::StartsWith(Sjis("モーションファイルの読み込みに失敗しました\n")));
    EXPECT_FALSE(
        m_scene.GetRecentList(CSceneView::kRecentMotion).Contains("UserFile\\Motion\\missing.vmd"));
}

}  // namespace

namespace {

// Held keys move the camera in camera mode: W along the view, Shift three times as far, Q turns
// about the vertical, R lifts; with the height lock on, walking keeps the height.
TEST_F(SceneViewTest, HeldKeysMoveAndTurnTheCamera)
{
    ASSERT_TRUE(Initialize());
    ASSERT_TRUE(m_scene.GetConfig().heightLock);
    m_keys['W'] = platform::CInputState::kDown;
    ASSERT_TRUE(FrameAfter(0.05));  // 1 m/s for 50 ms
    EXPECT_NEAR(m_scene.GetCamera().GetPosition().z, -3.0f + 0.05f, 1e-5);
    m_keys[platform::kVkShift] = platform::CInputState::kDown;
    ASSERT_TRUE(FrameAfter(0.05));
    EXPECT_NEAR(m_scene.GetCamera().GetPosition().z, -3.0f + 0.2f, 1e-5);
    EXPECT_NEAR(m_scene.GetCamera().GetPosition().y, 1.25f, 1e-6);
    m_keys.Clear();

    m_keys['Q'] = platform::CInputState::kDown;
    for (int frame = 0; frame < 30; ++frame) ASSERT_TRUE(FrameAfter(0.05));  // 60°/s for 1.5 s
    const geometry::SVector3 forward = m_scene.GetCamera().GetForward();
    EXPECT_NEAR(forward.x, -1.0f, 1e-4);  // turned left by 90 degrees
    EXPECT_NEAR(forward.y, 0.0f, 1e-5);
    m_keys.Clear();
    m_keys['R'] = platform::CInputState::kDown;
    ASSERT_TRUE(FrameAfter(0.05));
    EXPECT_NEAR(m_scene.GetCamera().GetPosition().y, 1.3f, 1e-5);
}

}  // namespace
