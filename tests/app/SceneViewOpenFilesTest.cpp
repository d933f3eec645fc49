// Files named on the command line: each opens as its kind says, in the order given, with the
// errors the loaders show; a motion of camera keys only moves the camera.
#include "app/SceneView.h"

#include "SceneViewFixture.h"
#include "TestData.h"

#include "character/Character.h"
#include "foundation/MathTypes.h"
#include "foundation/OsPath.h"
#include "mmd/VMDData.h"
#include "model/PolyObject.h"
#include "sound/SoundBuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace test;
using EKind = CSceneView::EOpenedFile;

TEST(OpenedFileKindTest, ExtensionAndUserFolderTellTheKind)
{
    struct SCase {
        const char* path;
        EKind kind;
    };
    const SCase cases[] = {
        {"\\home\\me\\Gene.PMX", EKind::kModel},
        {"old\\Model.pmd", EKind::kModel},
        {"UserFile\\Field\\Stage\\Stage.pmx", EKind::kField},
        {"\\x\\userfile\\FIELD\\Stage.pmx", EKind::kField},
        {"stage.mqo", EKind::kField},
        {"Dance.vmd", EKind::kMotion},
        {"pose.VPD", EKind::kMotion},
        {"Song.mp3", EKind::kMusic},
        {"song.wav", EKind::kMusic},
        {"UserFile\\Voice\\hello.wav", EKind::kVoice},
        {"Setting\\Demo.scn", EKind::kScene},
        {"notes.txt", EKind::kNone},
        {"no extension", EKind::kNone},
        {"a.pmx\\folder", EKind::kNone},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CSceneView::GetOpenedFileKind(c.path), c.kind);
    }
}

class OpenFilesTest : public SceneViewTest {
protected:
    // The test's program folder has no default field: that error is not one of the files'.
    bool Start()
    {
        if (!Initialize()) return false;
        m_scene.DismissError();
        return true;
    }
    static std::string Data(const char* relative)
    {
        return filesystem::FromOsPath(TestDataPath(relative));
    }
    const CPolyObject& Model()
    {
        CCharacter* character = m_scene.GetSelectedCharacter();
        EXPECT_NE(character, nullptr);
        return character->GetModel();
    }
};

TEST_F(OpenFilesTest, ModelMotionAndMusicOpenInTheirOrderAndOtherFilesArePassedOver)
{
    ASSERT_TRUE(Start());
    const std::string gene = Data("gene/Gene_light.pmx");
    const std::string dance = Data("three-mmd-examples/vmd/wavefile_v2.vmd");
    const std::string music = filesystem::FromOsPath(kWave);
    m_scene.OpenFiles({gene, dance, Data("gene/README.md"), music});
    EXPECT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
    EXPECT_EQ(Model().GetPath(), gene);
    EXPECT_EQ(Model().GetMotionPath(), dance);
    ASSERT_NE(m_scene.GetMusic(), nullptr);
    EXPECT_TRUE(m_scene.GetMusic()->IsPlaying());
    EXPECT_EQ(m_scene.GetCameraMotion(), nullptr);
    EXPECT_THAT(m_scene.GetRecentList(CSceneView::kRecentModel).GetEntries(),
                testing::ElementsAre(gene));
    EXPECT_THAT(m_scene.GetRecentList(CSceneView::kRecentMotion).GetEntries(),
                testing::ElementsAre(dance));
    EXPECT_THAT(m_scene.GetRecentList(CSceneView::kRecentBGM).GetEntries(),
                testing::ElementsAre(music));

    // The dance runs as long as its last key: a length counted here from the keys themselves.
    mmd::CVMDData vmd;
    ASSERT_TRUE(vmd.Load(dance));
    uint32_t lastKey = 0;
    for (const auto& key : vmd.GetBoneKeys()) lastKey = std::max(lastKey, key.frame);
    for (const auto& key : vmd.GetMorphKeys()) lastKey = std::max(lastKey, key.frame);
    EXPECT_NEAR(m_scene.GetContentSeconds(), lastKey / 30.0, 1e-6);

    // Only one model per call: the selected character would only trade the first for the next.
    m_scene.OpenFiles({"\\nowhere\\First.pmx", Data("gene/Gene.pmd")});
    EXPECT_TRUE(m_scene.IsErrorShown());
    EXPECT_THAT(m_scene.GetRecentList(CSceneView::kRecentModel).GetEntries(),
                testing::ElementsAre("\\nowhere\\First.pmx", gene));
    ASSERT_TRUE(FrameAfter(0.1));
}

TEST_F(OpenFilesTest, AFileThatDoesNotOpenShowsTheLoadersErrorAndTheSceneGoesOn)
{
    ASSERT_TRUE(Start());
    struct SCase {
        const char* name;
        std::vector<std::string> dropped;
        const char* messageUtf8;
    };
    const SCase cases[] = {
        {"a model that does not exist",
         {"\\nowhere\\Missing.pmx"},
         "キャラクターファイルの読み込みに失敗しました\n"},
        {"a model that is not one", {Data("gene/README.md") + ".pmx"}, "キャラクターファイルの"},
        {"a motion that does not exist", {"\\nowhere\\Missing.vmd"}, "モーションファイルの"},
        {"a scene that does not exist", {"\\nowhere\\Missing.scn"}, "シーンファイル【 \\nowhere"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene.DismissError();
        m_scene.OpenFiles(c.dropped);
        EXPECT_TRUE(m_scene.IsErrorShown());
        EXPECT_THAT(text::Cp932ToUtf8(m_scene.GetShownErrorText()),
                    testing::StartsWith(c.messageUtf8));
        ASSERT_TRUE(FrameAfter(0.1));
    }
}

TEST_F(OpenFilesTest, APathInsideTheProgramFolderIsKeptRelativeToIt)
{
    ASSERT_TRUE(Initialize());
    const std::string folder = filesystem::FromOsPath(m_folder.GetOsPath());
    m_scene.OpenFiles({folder + "\\userfile\\MODEL\\Gene\\Gene.pmx"});
    EXPECT_THAT(m_scene.GetRecentList(CSceneView::kRecentModel).GetEntries(),
                testing::ElementsAre("userfile\\MODEL\\Gene\\Gene.pmx"));
}

TEST_F(OpenFilesTest, ACameraMotionMovesTheCameraAlongWithTheDance)
{
    ASSERT_TRUE(Start());
    const std::string cameraPath = Data("three-mmd-examples/vmd/wavefile_camera.vmd");
    m_scene.OpenFiles(
        {Data("gene/Gene_light.pmx"), Data("three-mmd-examples/vmd/wavefile_v2.vmd"), cameraPath});
    EXPECT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
    // The dance stays the character's motion; the camera file is the scene's.
    EXPECT_EQ(Model().GetMotionPath(), Data("three-mmd-examples/vmd/wavefile_v2.vmd"));
    ASSERT_NE(m_scene.GetCameraMotion(), nullptr);

    // At the start the camera stands where the first camera key puts it: the target, and the
    // eye the key's distance from it, looking at it (VMD distances are negative: in front).
    mmd::CVMDData vmd;
    ASSERT_TRUE(vmd.Load(cameraPath));
    ASSERT_FALSE(vmd.GetCameraKeys().empty());
    const mmd::SVMDCameraKey first =
        *std::min_element(vmd.GetCameraKeys().begin(), vmd.GetCameraKeys().end(),
                          [](const auto& a, const auto& b) { return a.frame < b.frame; });
    ASSERT_EQ(first.frame, 0u);
    ASSERT_LT(first.distance, 0.0f);
    const geometry::SVector3 before = m_scene.GetCamera().GetPosition();
    ASSERT_TRUE(FrameAfter(0.0));
    const float metres = 0.079f;
    const geometry::SVector3 target{first.position[0] * metres, first.position[1] * metres,
                                    first.position[2] * metres};
    const geometry::SVector3 eye = m_scene.GetCamera().GetPosition();
    EXPECT_NEAR(geometry::Length(eye - target), -first.distance * metres, 1e-3);
    const geometry::SVector3 toTarget = geometry::Normalize(target - eye);
    EXPECT_NEAR(geometry::Dot(toTarget, m_scene.GetCamera().GetForward()), 1.0f, 1e-3);
    EXPECT_NEAR(m_scene.GetProjection().GetFieldOfView(), 2.0f * first.viewAngle, 1e-3);
    EXPECT_GT(geometry::Length(eye - before), 0.01f);

    // The camera moves on with the dance's clock.
    for (int frame = 0; frame < 20; ++frame) ASSERT_TRUE(FrameAfter(0.05));
    EXPECT_GT(geometry::Length(m_scene.GetCamera().GetPosition() - eye), 1e-3f);

    // A scene file loaded afterwards keeps the camera where it puts it.
    ASSERT_TRUE(m_scene.SaveSceneFile(InternalPath("still.scn")));
    m_scene.OpenFiles({cameraPath});
    ASSERT_NE(m_scene.GetCameraMotion(), nullptr);
    ASSERT_TRUE(m_scene.LoadScene(InternalPath("still.scn")));
    EXPECT_EQ(m_scene.GetCameraMotion(), nullptr);
}

}  // namespace
