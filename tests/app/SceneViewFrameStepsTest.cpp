// The scene view's frame and its user operations as the user meets them: morph weights reaching
// the model each frame, a scene saved back as it was loaded, a field's bodies in the world, the
// player body, voices, the field-of-view reset and the character resets.
#include "SceneViewFixture.h"
#include "TestData.h"

#include "scenefile/SceneFileReader.h"
#include "scenefile/SceneFileWriter.h"
#include "bullet/Bullet.h"
#include "character/Character.h"
#include "character/CharacterManager.h"
#include "graph/RenderParam.h"
#include "mmd/PMXData.h"
#include "mmd/VMDData.h"
#include "model/PolyMorphWeights.h"
#include "model/PolyObject.h"
#include "motion/PolyMotion.h"
#include "platform/KeyMapping.h"
#include "sound/SoundBuffer.h"

#include <btBulletDynamicsCommon.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace test;

const char* const kGene = "gene/Gene_light.pmx";
const char* const kApology = "gene/motion/22_apology.vmd";
constexpr double kFrameSeconds = 1.0 / 30.0;

// A morph's weight at `frame` from the motion file's keys alone: linear between the keys around
// it, the first key's weight before it and the last one's after it; 0 without keys.
float KeyedWeight(const mmd::CVMDData& motion, const std::string& name, float frame)
{
    std::vector<std::pair<float, float>> keys;
    for (const mmd::SVMDMorphKey& key : motion.GetMorphKeys()) {
        if (key.name == name) keys.push_back({static_cast<float>(key.frame), key.weight});
    }
    if (keys.empty()) return 0.0f;
    std::sort(keys.begin(), keys.end());
    if (frame <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (frame > keys[i].first) continue;
        const float t = (frame - keys[i - 1].first) / (keys[i].first - keys[i - 1].first);
        return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * t;
    }
    return keys.back().second;
}

// The summed weight of the active vertex morphs of that name.
float ActiveWeight(const CPolyObject& model, const std::string& name, size_t* entries = nullptr)
{
    float sum = 0.0f;
    size_t count = 0;
    for (const SActiveMorph& active : model.GetMorphWeights().GetActiveVertexMorphs()) {
        if (active.morph->name != name) continue;
        sum += active.weight;
        ++count;
    }
    if (entries != nullptr) *entries = count;
    return sum;
}

class SceneViewFrameStepsTest : public SceneViewTest {
protected:
    // This program folder has no default field; the error that says so is dismissed.
    bool Start()
    {
        if (!Initialize()) return false;
        m_scene.DismissError();
        return true;
    }
    bool Step(double seconds = kFrameSeconds)
    {
        m_scene.GetFrameClock().Advance(seconds);
        return m_scene.Update(seconds, m_keys, nullptr);
    }
    CCharacter& LoadGene()
    {
        EXPECT_TRUE(m_scene.LoadCharacterModel(0, test::TestDataInternalPath(kGene), false));
        EXPECT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
        return *m_scene.GetSelectedCharacter();
    }
    // Gene in this program folder, beside files of our own: "UserFile\Model\Gene\Gene.pmx".
    std::string LinkGene()
    {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(m_folder.GetOsPath()) / "UserFile" / "Model" / "Gene";
        fs::create_directories(folder);
        fs::create_symlink(test::TestDataPath(kGene), folder / "Gene.pmx");
        fs::create_directory_symlink(test::TestDataPath("gene/light"), folder / "light");
        return "UserFile\\Model\\Gene\\Gene.pmx";
    }
};

// Gene dances the apology, whose blink closes over the first 15 frames, stays closed and opens
// again at frame 300: every frame the model holds exactly that frame's weights, however long
// the dance.
TEST_F(SceneViewFrameStepsTest, EachFramesMorphWeightsReachTheModelAndNoMore)
{
    ASSERT_TRUE(Start());
    CCharacter& gene = LoadGene();
    ASSERT_TRUE(m_scene.LoadCharacterMotion(test::TestDataInternalPath(kApology)));
    mmd::CVMDData motion;
    ASSERT_TRUE(motion.Load(test::TestDataInternalPath(kApology)));
    const std::string blink = Sjis("まばたき");
    ASSERT_GT(KeyedWeight(motion, blink, 100.0f), 0.99f);
    ASSERT_EQ(KeyedWeight(motion, blink, 300.0f), 0.0f);

    // A vertex morph of Gene's that the motion never keys, for the user's weight.
    const CPolyObject& model = gene.GetModel();
    std::string unkeyed;
    for (size_t i = 0; i < model.GetMorphList().GetCount() && unkeyed.empty(); ++i) {
        const CPolyMorph& morph = model.GetMorphList().GetMorph(i);
        const bool isKeyed =
            std::any_of(motion.GetMorphKeys().begin(), motion.GetMorphKeys().end(),
                        [&](const mmd::SVMDMorphKey& key) { return key.name == morph.name; });
        if (!isKeyed && !morph.vertexOffsets.empty()) unkeyed = morph.name;
    }
    ASSERT_FALSE(unkeyed.empty());

    size_t largestList = 0;
    size_t closedFrames = 0;
    size_t openFrames = 0;
    for (int frame = 0; frame < 320; ++frame) {
        // The user's weight (as a scene file or the menu sets it) for frames 100 to 199.
        if (frame == 100) m_scene.SetMorphWeight(0, unkeyed, 0.75f);
        if (frame == 200) m_scene.SetMorphWeight(0, unkeyed, 0.0f);
        ASSERT_TRUE(Step()) << frame;
        const CPolyMotion* playing = model.GetCurrentMotion();
        ASSERT_NE(playing, nullptr);
        const float expected = KeyedWeight(motion, blink, playing->GetFrame());
        size_t entries = 0;
        const float shown = ActiveWeight(model, blink, &entries);
        EXPECT_NEAR(shown, expected, 1e-4f) << "motion frame " << playing->GetFrame();
        EXPECT_LE(entries, 1u) << "motion frame " << playing->GetFrame();
        if (expected > 0.99f) ++closedFrames;
        if (expected == 0.0f && playing->GetFrame() > 290.0f) ++openFrames;

        const bool isUserWeightSet = frame >= 100 && frame < 200;
        EXPECT_NEAR(ActiveWeight(model, unkeyed), isUserWeightSet ? 0.75f : 0.0f, 1e-6f) << frame;
        largestList = std::max(largestList, model.GetMorphWeights().GetActiveVertexMorphs().size());
    }
    EXPECT_GT(closedFrames, 200u);
    EXPECT_GT(openFrames, 0u);
    // Every active entry belongs to this frame: never more than the model has morphs.
    EXPECT_LE(largestList, model.GetMorphList().GetCount());
}

// A scene with every item away from its default, loaded and saved again, gives the same record.
TEST_F(SceneViewFrameStepsTest, ALoadedSceneSavesBackItemByItem)
{
    ASSERT_TRUE(Start());
    std::filesystem::create_directories(m_folder.GetOsPath() + "/Setting");
    mmd::CPMXData geneData;
    ASSERT_TRUE(geneData.Load(test::TestDataInternalPath(kGene)));
    // Two of Gene's morphs in her own order, as the saved weight list has them.
    std::vector<std::string> morphNames;
    for (const mmd::SPMXMorph& morph : geneData.GetMorphs()) {
        if (morph.name == Sjis("まばたき") || morph.name == Sjis("笑い"))
            morphNames.push_back(morph.name);
    }
    ASSERT_EQ(morphNames.size(), 2u);

    SSceneFile scene;
    scene.cameraPosition = {0.25f, 1.5f, -4.0f};
    scene.cameraOrientation = {0.0f, 1.0f, 0.0f, 0.0f};
    scene.lightAngles[0] = 30.0f;
    scene.lightAngles[1] = 70.0f;
    scene.shadowMode = SSceneFile::kShadowOn;
    SSceneRenderSettings& render = scene.render;
    render.lightColour[1] = 0.5f;
    render.lightIntensity = 2.5f;
    render.shadowColour[2] = 0.25f;
    render.shadowRate = 0.3f;
    render.betaR = 2.0f;
    render.distance = 250.0f;
    render.sunColour[0] = 1.5f;
    render.exposureBias = 0.9f;
    render.isOutlineOn = true;
    render.renderMode = 1;
    scene.selectedBone = Sjis("首");
    scene.fieldPath = "UserFile\\Field\\Stage\\Stage.pmx";
    scene.fieldPosition = {1.0f, 0.0f, 2.0f};
    scene.fieldOrientation = {0.0f, 1.0f, 0.0f, 0.0f};
    scene.musicPath = filesystem::FromOsPath(kWave);
    scene.gravity = 7.5f;
    SSceneCharacter gene;
    gene.modelPath = test::TestDataInternalPath(kGene);
    gene.motionPath = test::TestDataInternalPath(kApology);
    gene.voicePath = filesystem::FromOsPath(kWave);
    gene.position = {0.5f, 0.0f, 1.0f};
    gene.orientation = {0.0f, 1.0f, 0.0f, 0.0f};
    gene.sizeFactors[0] = 2.5f;
    gene.sizeFactors[1] = 0.5f;
    gene.morphWeights = {{morphNames[0], 0.5f}, {morphNames[1], 0.25f}};
    gene.adjustBoneMode = 0;
    gene.interaction = {true, false, true, true};
    // In ascending byte order of the names.
    gene.posedBones = {
        {Sjis("首"), {0.25881904f, 0.0f, 0.0f, 0.96592583f}, {0.0f, 0.0f, 0.0f}},
        {Sjis("頭"), {0.0f, 0.38268343f, 0.0f, 0.92387953f}, {0.01f, 0.02f, 0.03f}},
    };
    ASSERT_LT(gene.posedBones[0].name, gene.posedBones[1].name);
    scene.characters = {gene, gene};
    SSceneCharacter& second = scene.characters[1];
    second.position = {-0.5f, 0.0f, 1.0f};
    second.voicePath.clear();
    second.motionLink = 0;
    second.sizeFactors[0] = 1.0f;
    second.interaction = {false, true, false, false};
    second.posedBones.pop_back();
    const std::string first = "Setting\\first.scn";
    CSceneFileWriter writer;
    ASSERT_TRUE(writer.Save(first, scene)) << writer.GetErrorText();
    ASSERT_TRUE(m_scene.LoadScene(first));
    // The hand-posed bones keep their pose while the motion plays.
    ASSERT_TRUE(Step());

    ASSERT_TRUE(m_scene.SaveScene("Setting\\second.scn"));
    SSceneFile saved;
    CSceneFileReader reader;
    ASSERT_TRUE(reader.Load("Setting\\second.scn", saved)) << reader.GetErrorText();
    EXPECT_EQ(saved.cameraPosition, scene.cameraPosition);
    EXPECT_EQ(saved.lightAngles[0], scene.lightAngles[0]);
    EXPECT_EQ(saved.lightAngles[1], scene.lightAngles[1]);
    EXPECT_EQ(saved.shadowMode, scene.shadowMode);
    EXPECT_EQ(saved.render, scene.render);
    EXPECT_EQ(saved.selectedBone, scene.selectedBone);
    EXPECT_EQ(saved.fieldPath, scene.fieldPath);
    EXPECT_EQ(saved.fieldPosition, scene.fieldPosition);
    EXPECT_EQ(saved.fieldOrientation, scene.fieldOrientation);
    EXPECT_EQ(saved.musicPath, scene.musicPath);
    EXPECT_EQ(saved.gravity, scene.gravity);
    ASSERT_EQ(saved.characters.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const SSceneCharacter& want = scene.characters[i];
        const SSceneCharacter& got = saved.characters[i];
        EXPECT_EQ(got.modelPath, want.modelPath) << i;
        EXPECT_EQ(got.motionPath, want.motionPath) << i;
        EXPECT_EQ(got.voicePath, want.voicePath) << i;
        EXPECT_EQ(got.position, want.position) << i;
        EXPECT_EQ(got.orientation, want.orientation) << i;
        EXPECT_EQ(got.sizeFactors[0], want.sizeFactors[0]) << i;
        EXPECT_EQ(got.sizeFactors[1], want.sizeFactors[1]) << i;
        EXPECT_EQ(got.morphWeights, want.morphWeights) << i;
        EXPECT_EQ(got.adjustBoneMode, want.adjustBoneMode) << i;
        EXPECT_EQ(got.interaction, want.interaction) << i;
        EXPECT_EQ(got.motionLink, want.motionLink) << i;
        EXPECT_EQ(got.posedBones, want.posedBones) << i;
    }
    EXPECT_EQ(saved, scene);
    // The size factors reach the drawing.
    EXPECT_FLOAT_EQ(m_scene.GetCharacterManager()->GetCharacter(0)->GetModel().GetDrawingScale(),
                    1.25f);
}

// A new scene starts with its light at 1.9 and saves that.
TEST_F(SceneViewFrameStepsTest, ANewSceneStartsWithTheScenesRenderSettings)
{
    ASSERT_TRUE(Start());
    EXPECT_FLOAT_EQ(m_scene.GetRenderParam().lightIntensity, 1.9f);
    EXPECT_FLOAT_EQ(m_scene.MakeSceneRecord().render.lightIntensity, 1.9f);
    EXPECT_EQ(m_scene.MakeSceneRecord().render, SSceneRenderSettings());
}

// A PMX field loaded with its skeleton keeps its bodies in the world: a ball dropped over Gene
// standing as the field comes to rest on her; without the field's skeleton it falls through.
TEST_F(SceneViewFrameStepsTest, APMXFieldsBodiesStopAFallingBody)
{
    for (const bool withSkeleton : {true, false}) {
        SCOPED_TRACE(withSkeleton ? "with the field's skeleton" : "without it");
        std::filesystem::create_directories(m_folder.GetOsPath() + "/Setting");
        CConfig config;
        config.pmxFieldOption = withSkeleton;
        ASSERT_TRUE(config.Save(CSceneView::kRunWindow));
        ASSERT_TRUE(Start());
        m_scene.LoadField(test::TestDataInternalPath(kGene), false, true);
        ASSERT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());

        // The world is in model units: a ball of radius 1 dropped from 40 units (3.2 m) over
        // her head, which stands about 19 units high.
        btDiscreteDynamicsWorld* world = m_scene.GetPhysics()->GetWorld();
        btSphereShape shape(1.0f);
        btVector3 inertia(0, 0, 0);
        shape.calculateLocalInertia(1.0f, inertia);
        btDefaultMotionState state(btTransform(btQuaternion::getIdentity(), btVector3(0, 40, 0)));
        btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1.0f, &state, &shape, inertia));
        ball.setActivationState(DISABLE_DEACTIVATION);
        world->addRigidBody(&ball);
        for (int frame = 0; frame < 90; ++frame) ASSERT_TRUE(Step());
        const float height = ball.getCenterOfMassPosition().getY();
        world->removeRigidBody(&ball);
        if (withSkeleton) {
            EXPECT_GT(height, 5.0f);
            EXPECT_LT(height, 30.0f);
        } else {
            EXPECT_LT(height, 0.0f);  // through where she stands
        }
        m_scene.Shutdown();
    }
}

// The player model stands where the viewer stands: its eyes at the camera, following it.
TEST_F(SceneViewFrameStepsTest, ThePlayerBodysEyesFollowTheCamera)
{
    ASSERT_TRUE(Start());
    ASSERT_EQ(m_scene.GetPlayerBody()->GetModel().IsLoaded(), false);
    ASSERT_TRUE(m_scene.LoadCharacterModel(0, test::TestDataInternalPath(kGene), true));
    EXPECT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
    EXPECT_EQ(m_scene.GetCharacterManager()->GetCount(), 0u);  // not a character
    const CCharacter& body = *m_scene.GetPlayerBody();
    ASSERT_TRUE(body.GetModel().IsLoaded());

    // The eye point the player setting names (PMX units, default (0, 17.83, -0.86)) rides on
    // the head bone.
    const CPolyBone* head = body.GetModel().GetSkeleton().FindBone(Sjis("頭"));
    ASSERT_NE(head, nullptr);
    const geometry::SVector3 eye{0.0f, 17.83f * 0.079f, -0.86f * 0.079f};
    auto eyeInScene = [&] {
        const geometry::SVector3 fromHead = eye - head->bindPosition;
        const geometry::SVector3 model = geometry::TransformCoord(fromHead, head->worldMatrix);
        return geometry::TransformCoord(model, body.GetModel().GetWorldMatrix());
    };
    for (const SSceneVector& camera :
         {SSceneVector{0.0f, 1.25f, -3.0f}, SSceneVector{1.0f, 1.6f, 0.5f}}) {
        m_scene.SetCamera(camera, {0.0f, 0.38268343f, 0.0f, 0.92387953f});
        ASSERT_TRUE(Step());
        const geometry::SVector3 seen = eyeInScene();
        EXPECT_NEAR(seen.x, camera.x, 1e-3f);
        EXPECT_NEAR(seen.y, camera.y, 1e-3f);
        EXPECT_NEAR(seen.z, camera.z, 1e-3f);
    }
    ASSERT_TRUE(m_scene.RenderFrame(kFrameSeconds));
}

// A voice that cannot be opened leaves the character silent, not with the old voice playing;
// F7 brings the field of view back to 45 degrees, still there after a restart.
TEST_F(SceneViewFrameStepsTest, AFailedVoiceSilencesAndF7OutlivesARestart)
{
    std::filesystem::create_directories(m_folder.GetOsPath() + "/Setting");
    CConfig config;
    config.fieldOfView = 60.0f;
    ASSERT_TRUE(config.Save(CSceneView::kRunWindow));
    ASSERT_TRUE(Start());
    CCharacter& gene = LoadGene();
    const std::string wave = filesystem::FromOsPath(kWave);
    ASSERT_TRUE(m_scene.LoadVoice(wave));
    ASSERT_NE(gene.GetVoice(), nullptr);
    EXPECT_EQ(gene.GetVoicePath(), wave);
    ASSERT_TRUE(m_scene.LoadVoice("UserFile\\Voice\\missing.wav"));
    EXPECT_EQ(gene.GetVoice(), nullptr);
    EXPECT_EQ(gene.GetVoicePath(), "");
    EXPECT_EQ(m_scene.MakeSceneRecord().characters.at(0).voicePath, "");

    EXPECT_FLOAT_EQ(m_scene.GetProjection().GetFieldOfView(), 60.0f);
    m_scene.ExecuteKeyCommand(platform::kVkF1 + 6);
    EXPECT_FLOAT_EQ(m_scene.GetProjection().GetFieldOfView(), 45.0f);
    m_scene.SaveFileLists();
    m_scene.Shutdown();
    ASSERT_TRUE(Start());
    EXPECT_FLOAT_EQ(m_scene.GetProjection().GetFieldOfView(), 45.0f);
}

// A character's setting file with a syntax error costs only its keys: a notification, no error,
// and the model loads. Resetting the position and the rotation says so.
TEST_F(SceneViewFrameStepsTest, SettingSyntaxErrorNotifiesAndResetsAnnounceThemselves)
{
    ASSERT_TRUE(Start());
    const std::string gene = LinkGene();
    m_folder.WriteFile("UserFile/Model/Gene/Gene.setting.txt", "Scale = 2\nbroken line\n");
    ASSERT_TRUE(m_scene.LoadCharacterModel(0, gene, false));
    EXPECT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
    EXPECT_EQ(m_scene.GetNotificationText(),
              Sjis("キャラクターセッティングファイルの読み込みに失敗しました"));
    CCharacter* character = m_scene.GetSelectedCharacter();
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(character->GetModel().IsLoaded());
    EXPECT_FLOAT_EQ(character->GetModel().GetDrawingScale(), 1.0f);  // no keys

    character->SetPosition(1.0f, 0.5f, -2.0f);
    character->SetRotation(10.0f, 90.0f, 0.0f);
    m_scene.ResetCharacterPosition();
    EXPECT_EQ(m_scene.GetNotificationText(), Sjis("キャラクター位置の初期化"));
    EXPECT_EQ(character->GetPosition().x, 0.0f);
    EXPECT_EQ(character->GetPosition().y, 0.0f);
    EXPECT_EQ(character->GetPosition().z, 0.0f);
    EXPECT_NEAR(std::fabs(character->GetRotation().w), 0.7f, 0.05f);  // still turned
    m_scene.ResetCharacterRotation();
    EXPECT_EQ(m_scene.GetNotificationText(), Sjis("キャラクター回転の初期化"));
    EXPECT_NEAR(std::fabs(character->GetRotation().w), 1.0f, 1e-6f);
    ASSERT_TRUE(Step());
}

}  // namespace
