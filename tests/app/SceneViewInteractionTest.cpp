// Characters reacting to the viewer through the scene's frame: the look-at-me key turns Gene's
// head to follow the camera wherever it goes, within her limits and at her turning speed; her
// eyes close while the camera is at her face; a crafted model's skirt lifts on the side the
// camera looks at, and its markers show.
#include "FixedEyesDevice.h"
#include "ImageDifference.h"
#include "PMXFixture.h"
#include "SceneViewFixture.h"
#include "TestData.h"

#include "character/Character.h"
#include "foundation/FileImageMaker.h"
#include "interaction/SkirtUp.h"
#include "model/PolyMorphWeights.h"
#include "model/PolyObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using geometry::SVector3;
using namespace test;

constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr float kDegree = 0.017453292519943295f;

float DegreesBetween(const SVector3& a, const SVector3& b)
{
    const float cosine = geometry::Dot(geometry::Normalize(a), geometry::Normalize(b));
    return std::acos(std::clamp(cosine, -1.0f, 1.0f)) / kDegree;
}

// A character's view: the eye point 5 cm above its head bone and the bone's -Z axis, in the
// scene.
struct SFaceView {
    SVector3 eye;
    SVector3 facing;
};

SFaceView FaceView(const CCharacter& character)
{
    const CPolyObject& model = character.GetModel();
    const CPolyBone* head = model.GetSkeleton().FindBone(Sjis("頭"));
    EXPECT_NE(head, nullptr);
    if (head == nullptr) return {};
    const geometry::SMatrix4 toScene =
        geometry::Multiply(head->worldMatrix, model.GetWorldMatrix());
    return {geometry::TransformCoord({0.0f, 0.05f, 0.0f}, toScene),
            geometry::Normalize(geometry::TransformNormal({0.0f, 0.0f, -1.0f}, toScene))};
}

// The scene started without a default field, stepped frame by frame.
class SceneViewReactionTest : public SceneViewTest {
protected:
    void SetUp() override
    {
        SceneViewTest::SetUp();
        ASSERT_TRUE(Initialize()) << text::Cp932ToUtf8(m_scene.GetErrorText());
        m_scene.DismissError();  // this program folder has no default field
    }
    bool Steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_scene.GetFrameClock().Advance(kFrameSeconds);
            if (!m_scene.Update(kFrameSeconds, m_keys, nullptr)) return false;
        }
        return true;
    }
};

class SceneViewInteractionTest : public SceneViewReactionTest {
protected:
    void SetUp() override
    {
        SceneViewReactionTest::SetUp();
        ASSERT_TRUE(
            m_scene.LoadCharacterModel(0, TestDataInternalPath("gene/Gene_light.pmx"), false));
        ASSERT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
        m_gene = m_scene.GetSelectedCharacter();
    }
    SVector3 EyePoint() const { return FaceView(*m_gene).eye; }
    SVector3 Facing() const { return FaceView(*m_gene).facing; }
    float BlinkWeight() const
    {
        for (const SMorphWeightEntry& entry :
             m_gene->GetModel().GetMorphWeights().GetWeightList()) {
            if (entry.name == Sjis("まばたき")) return entry.weight;
        }
        ADD_FAILURE() << "Gene has no blink weight";
        return -1.0f;
    }

    CCharacter* m_gene = nullptr;
};

// B switches looking at the viewer on: Gene's face turns to the camera and follows it to the
// other side, by at most 0.15 degrees a millisecond; B again hands her head back to her pose.
TEST_F(SceneViewInteractionTest, WithTheLookAtMeKeyGeneFollowsTheCamera)
{
    ASSERT_TRUE(Steps(2));
    const SVector3 rest = Facing();
    m_scene.ExecuteKeyCommand('B');
    EXPECT_EQ(m_scene.GetNotificationText(), Sjis("こっちを見る"));
    EXPECT_TRUE(m_gene->GetInteraction().isLookAtMe);

    const SVector3 positions[] = {{0.8f, 1.4f, -1.5f}, {-1.0f, 1.6f, -1.2f}, {0.3f, 1.2f, -2.5f}};
    for (const SVector3& camera : positions) {
        SCOPED_TRACE(testing::Message() << camera.x << ", " << camera.y << ", " << camera.z);
        m_scene.GetCamera().SetPosition(camera);
        SVector3 before = Facing();
        ASSERT_TRUE(Steps(1));
        // The neck turns too, so the face turns by at most the sum of the two bones' turns.
        EXPECT_LE(DegreesBetween(before, Facing()), 2.0f * 0.15f * 1000.0f * kFrameSeconds + 0.1f);
        EXPECT_GT(DegreesBetween(Facing(), camera - EyePoint()), 2.0f);
        ASSERT_TRUE(Steps(30));
        EXPECT_LT(DegreesBetween(Facing(), camera - EyePoint()), 1.0f);
    }

    m_scene.ExecuteKeyCommand('B');
    EXPECT_EQ(m_scene.GetNotificationText(), Sjis("こっちを見ない"));
    ASSERT_TRUE(Steps(61));
    EXPECT_LT(DegreesBetween(Facing(), rest), 0.05f);
}

// Too far to the side for her neck and head together (20 and 40 degrees), Gene turns as far as
// she can and no further.
TEST_F(SceneViewInteractionTest, GeneTurnsNoFurtherThanHerLimits)
{
    ASSERT_TRUE(Steps(2));
    const SVector3 rest = Facing();
    m_scene.ExecuteKeyCommand('B');
    const SVector3 eye = EyePoint();
    m_scene.GetCamera().SetPosition({eye.x + 3.0f, eye.y, eye.z});
    ASSERT_TRUE(Steps(40));
    EXPECT_NEAR(DegreesBetween(Facing(), rest), 60.0f, 1.5f);
}

// A headset whose head stands half a metre right of the tracking origin, 10 cm up and 30 cm
// forwards: the viewer is there, carried into the scene by the camera's place and turn.
class CMovedHeadDevice : public CFixedEyesDevice {
public:
    CMovedHeadDevice() : CFixedEyesDevice(kWidth, kHeight) {}
    geometry::SVector3 GetHeadPosition() const override { return {0.5f, 0.1f, 0.3f}; }
};

// With a headset Gene looks at the wearer's head, not at the camera that carries the tracking
// space.
TEST_F(SceneViewTest, WithAHeadsetGeneLooksAtTheWearersHead)
{
    CMovedHeadDevice device;
    ASSERT_TRUE(device.Init());
    ASSERT_TRUE(m_scene.Initialize(&m_window, kWidth, kHeight, CSceneView::kRunSteamVR, 0, 1, 1, 0,
                                   &device, nullptr, 0))
        << text::Cp932ToUtf8(m_scene.GetErrorText());
    m_scene.DismissError();
    ASSERT_TRUE(m_scene.LoadCharacterModel(0, TestDataInternalPath("gene/Gene_light.pmx"), false));
    CCharacter& gene = *m_scene.GetSelectedCharacter();
    gene.SetLookAtPlayer(true);
    // Turned a quarter turn to the right, the head's offset becomes (0.3, 0.1, -0.5).
    const SVector3 camera{-0.3f, 1.4f, -1.5f};
    m_scene.GetCamera().Set(camera, geometry::RotationAxis({0, 1, 0}, 90.0f * kDegree));
    const SVector3 wearer{0.0f, 1.5f, -2.0f};
    for (int i = 0; i < 30; ++i) {
        m_scene.GetFrameClock().Advance(kFrameSeconds);
        ASSERT_TRUE(m_scene.Update(kFrameSeconds, m_keys, nullptr));
    }
    const SFaceView view = FaceView(gene);
    EXPECT_LT(DegreesBetween(view.facing, wearer - view.eye), 1.0f);
    EXPECT_GT(DegreesBetween(view.facing, camera - view.eye), 5.0f);
    // The scene shuts the headset down with its graphics device, before the headset goes.
    m_scene.Shutdown();
}

// With close eyes on, the camera 10 cm from Gene's eyes closes them over 750 ms, through the
// blink morph the next frame applies; moved away, they open again.
TEST_F(SceneViewInteractionTest, GeneClosesHerEyesWhileTheCameraIsAtHerFace)
{
    m_scene.SetInteraction(0, {false, false, true, false});
    EXPECT_TRUE(m_gene->GetInteraction().isCloseEyes);
    ASSERT_TRUE(Steps(2));
    const SVector3 eye = EyePoint();
    m_scene.GetCamera().SetPosition({eye.x, eye.y, eye.z - 0.1f});
    ASSERT_TRUE(Steps(12));
    EXPECT_GT(BlinkWeight(), 0.3f);
    EXPECT_LT(BlinkWeight(), 0.7f);
    ASSERT_TRUE(Steps(15));
    EXPECT_EQ(BlinkWeight(), 1.0f);
    ASSERT_TRUE(Steps(1));
    float applied = 0.0f;
    for (const SActiveMorph& active :
         m_gene->GetModel().GetMorphWeights().GetActiveVertexMorphs()) {
        if (active.morph->name == Sjis("まばたき")) applied += active.weight;
    }
    EXPECT_EQ(applied, 1.0f);

    m_scene.GetCamera().SetPosition({eye.x, eye.y, eye.z - 0.25f});
    ASSERT_TRUE(Steps(25));
    EXPECT_EQ(BlinkWeight(), 0.0f);
}

// PMX units; the model is loaded at 0.079 m a unit.
constexpr float kUnit = 0.079f;

// A triangle to draw, the hips at 12 units and a skirt of four chains around them, each a root
// 1.5 units out at 11 units high and a tip further out 2.5 units below, facing -Z as models do.
std::vector<uint8_t> BuildSkirtModel()
{
    SPMXFixture pmx;
    pmx.vertices = [](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(3);
        for (float x : {0.0f, 1.0f, 2.0f}) WriteSimpleVertex(maker, x);
    };
    pmx.faces = [](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(3);
        for (uint8_t index : {0, 1, 2}) maker.WriteByte(index);
    };
    pmx.textures = [](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(1);
        WritePMXText(maker, "none.png");
    };
    pmx.materials = [](fileimage::CFileImageMaker& maker) {
        maker.WriteInt32(1);
        WriteSimpleMaterial(maker, "", 3);
    };
    pmx.bones = [](fileimage::CFileImageMaker& maker) {
        struct SBone {
            const char* name;
            float x, y, z;
            int parent;
        };
        const SBone bones[] = {
            {"下半身", 0, 12, 0, -1},           {"スカート前", 0, 11, -1.5f, 0},
            {"スカート前2", 0, 8.5f, -2.2f, 1}, {"スカート右", 1.5f, 11, 0, 0},
            {"スカート右2", 2.2f, 8.5f, 0, 3},  {"スカート後", 0, 11, 1.5f, 0},
            {"スカート後2", 0, 8.5f, 2.2f, 5},  {"スカート左", -1.5f, 11, 0, 0},
            {"スカート左2", -2.2f, 8.5f, 0, 7},
        };
        maker.WriteInt32(static_cast<int32_t>(std::size(bones)));
        for (const SBone& bone : bones) {
            WritePMXText(maker, bone.name);
            WritePMXText(maker, "");
            WriteFloats(maker, {bone.x, bone.y, bone.z});
            maker.WriteByte(static_cast<uint8_t>(bone.parent));
            maker.WriteInt32(0);
            maker.WriteUInt16(0x0002 | 0x0008);  // rotatable, visible
            WriteFloats(maker, {0, -1, 0});
        }
    };
    return pmx.Build();
}

class SceneViewSkirtTest : public SceneViewReactionTest {
protected:
    void SetUp() override
    {
        SceneViewReactionTest::SetUp();
        const std::vector<uint8_t> bytes = BuildSkirtModel();
        std::ofstream(m_folder.GetOsPath() + "/skirt.pmx", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(m_scene.LoadCharacterModel(0, InternalPath("skirt.pmx"), false));
        ASSERT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
        m_character = m_scene.GetSelectedCharacter();
        ASSERT_TRUE(m_character->GetModel().IsLoaded());
    }
    // The tip of a chain in the scene.
    SVector3 Tip(const char* utf8) const
    {
        const CPolyObject& model = m_character->GetModel();
        const CPolyBone* tip = model.GetSkeleton().FindBone(Sjis(utf8));
        EXPECT_NE(tip, nullptr) << utf8;
        return geometry::TransformCoord(tip->GetWorldPosition(), model.GetWorldMatrix());
    }

    CCharacter* m_character = nullptr;
};

// With the skirt switched on, the camera looking at the front of the skirt lifts the front
// chain outwards over a second, and the back one stays; looking at the back from behind lifts
// the back chain instead.
TEST_F(SceneViewSkirtTest, TheSkirtLiftsOnTheSideTheCameraLooksAt)
{
    const interaction::CSkirtUp& skirt = m_character->GetSkirt();
    ASSERT_EQ(skirt.GetFrontSet().GetChains().size(), 1u);
    ASSERT_EQ(skirt.GetBackSet().GetChains().size(), 1u);
    const float hanging = -2.2f * kUnit;
    const float height = 9.7f * kUnit;
    m_scene.GetCamera().Set({0.0f, height, -2.0f}, {});

    ASSERT_TRUE(Steps(40));
    EXPECT_NEAR(Tip("スカート前2").z, hanging, 1e-5f) << "the switch is off";

    m_scene.SetInteraction(0, {false, false, false, true});
    ASSERT_TRUE(Steps(40));
    EXPECT_TRUE(skirt.GetFrontSet().IsLookedAt());
    EXPECT_EQ(skirt.GetFrontSet().GetChains().front().GetCurrentWeight(), 1.0f);
    // Swung up by 80 degrees about the hanging chain's root: forwards and level with the root.
    EXPECT_LT(Tip("スカート前2").z, hanging - 1.5f * kUnit);
    EXPECT_GT(Tip("スカート前2").y, 8.5f * kUnit + 1.5f * kUnit);
    EXPECT_NEAR(Tip("スカート後2").z, -hanging, 1e-5f);

    // From behind, looking at the back: turned half a turn about the vertical axis.
    m_scene.GetCamera().Set({0.0f, height, 2.0f}, geometry::RotationAxis({0, 1, 0}, 3.14159265f));
    ASSERT_TRUE(Steps(40));
    EXPECT_FALSE(skirt.GetFrontSet().IsLookedAt());
    EXPECT_TRUE(skirt.GetBackSet().IsLookedAt());
    EXPECT_NEAR(Tip("スカート前2").z, hanging, 1e-5f);
    EXPECT_GT(Tip("スカート後2").z, -hanging + 1.5f * kUnit);
}

// The skirt's markers are drawn only while switched on, and leave no trace when off again.
TEST_F(SceneViewSkirtTest, TheSkirtMarkersShowWhenSwitchedOn)
{
    m_scene.GetCamera().Set({0.0f, 0.8f, -2.0f}, {});
    ASSERT_TRUE(m_scene.RenderFrame(kFrameSeconds));
    const CSurfacePtr plain = ReadFrame();
    m_scene.SetInteractionMarkerOn(true);
    ASSERT_TRUE(m_scene.RenderFrame(0.0));
    EXPECT_GT(CountDifferentPixels(*plain, *ReadFrame()), 20);
    m_scene.SetInteractionMarkerOn(false);
    ASSERT_TRUE(m_scene.RenderFrame(0.0));
    EXPECT_EQ(CountDifferentPixels(*plain, *ReadFrame()), 0);
}

}  // namespace
