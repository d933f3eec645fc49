// The keyboard commands, the held keys and the operation modes as the user meets them: keys let
// go on the running scene view, and what the scene shows and holds afterwards.
#include "ControllerSettingImage.h"
#include "FixedEyesDevice.h"
#include "ReferenceFrame.h"
#include "SceneViewFixture.h"
#include "TestData.h"
#include "VirtualPad.h"
#include "app/InputButton.h"

#include "app/SceneFluid.h"
#include "app/VRDevice.h"
#include "character/Character.h"
#include "character/CharacterManager.h"
#include "fluid/FluidCSView.h"
#include "foundation/FileSystem.h"
#include "graph/RenderParam.h"
#include "joypad/Joystick.h"
#include "menu/MainMenu.h"
#include "menu/Menu.h"
#include "model/PolyBone.h"
#include "model/PolyObject.h"
#include "motion/PolyMotion.h"
#include "platform/KeyMapping.h"
#include "sound/SoundBuffer.h"
#include "vr/RenderModel.h"
#include "vr/VRController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace test;

const char* const kGene = "gene/Gene_light.pmx";
const char* const kApology = "gene/motion/22_apology.vmd";
constexpr int32_t kVkF8 = platform::kVkF1 + 7;
constexpr uint8_t kDown = platform::CInputState::kDown;

class SceneCommandsTest : public SceneViewTest {
protected:
    void Start(IVRDevice* vrDevice = nullptr, inputdevice::CJoystick* joystick = nullptr)
    {
        ASSERT_TRUE(m_scene.Initialize(&m_window, kWidth, kHeight, CSceneView::kRunWindow, 0, 1, 1,
                                       0, vrDevice, joystick, 0))
            << text::Cp932ToUtf8(m_scene.GetErrorText());
        m_scene.DismissError();  // this program folder has no default field
    }
    CCharacter& LoadGene()
    {
        EXPECT_TRUE(m_scene.LoadCharacterModel(0, TestDataInternalPath(kGene), false));
        EXPECT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
        return *m_scene.GetSelectedCharacter();
    }
    // The key pressed and let go, and the notification it left (empty for none).
    std::string Press(int32_t key)
    {
        m_scene.ShowNotification("");
        m_scene.ExecuteKeyCommand(key);
        return text::Cp932ToUtf8(m_scene.GetNotificationText());
    }
    void Hold(int32_t key, double seconds = 0.05)
    {
        m_keys.Clear();
        m_keys[key] = kDown;
        ASSERT_TRUE(FrameAfter(seconds));
        m_keys.Clear();
    }
    CSceneCommands& Commands() { return m_scene.GetCommands(); }
};

// Every toggle of the key table: the state it changes and the notification it shows.
TEST_F(SceneCommandsTest, EachToggleKeyChangesItsStateAndSaysSo)
{
    Start();
    CCharacter& gene = LoadGene();
    const CRenderParam& param = m_scene.GetRenderParam();
    const CConfig& config = m_scene.GetConfig();
    struct SRow {
        int32_t key;
        const char* notification;
        std::function<bool()> isChanged;
    };
    const SRow rows[] = {
        {'B', "こっちを見る", [&] { return gene.GetInteraction().isLookAtMe; }},
        {'B', "こっちを見ない", [&] { return !gene.GetInteraction().isLookAtMe; }},
        {'C', "カメラ回転補正 off", [&] { return !config.cameraRotationCorrection; }},
        {'C', "カメラ回転補正 on", [&] { return config.cameraRotationCorrection; }},
        {'K', "レリーフマッピング off", [&] { return param.reliefMappingOn == 0; }},
        {'L', "ライトスキャタリング off", [&] { return param.lightScatteringOn == 0; }},
        {'L', "ライトスキャタリング on", [&] { return param.lightScatteringOn == 1; }},
        {'U', "トーンマッピング off", [&] { return param.toneMappingOn == 0; }},
        {'Y', "物理エンジン off", [&] { return !m_scene.IsPhysicsOn(); }},
        {'Y', "物理エンジン on", [&] { return m_scene.IsPhysicsOn(); }},
        {'J', "MMDレンダリング",
         [&] {
             return param.physicallyBased == 0 && param.lightColour[0] == 154.0f / 255.0f &&
                    param.lightColour[2] == 154.0f / 255.0f && param.lightColour[3] == 1.0f &&
                    param.shadowRate == 0.8f && param.outlineOn == 1;
         }},
        {'J', "物理ベースレンダリング",
         [&] {
             return param.physicallyBased == 1 && param.lightColour[1] == 1.0f &&
                    param.shadowRate == 0.55f && param.outlineOn == 0;
         }},
        {'O', "キャラクター移動モード",
         [&] { return Commands().GetOperationMode() == CSceneCommands::kCharacterMove; }},
        {platform::kVkInsert, "LeapMotionGripLock left",
         [&] { return Commands().GetLeapMotionGripLock() == CSceneCommands::kGripLockLeft; }},
        {platform::kVkInsert, "LeapMotionGripLock right",
         [&] { return Commands().GetLeapMotionGripLock() == CSceneCommands::kGripLockRight; }},
        {platform::kVkInsert, "LeapMotionGripLock none",
         [&] { return Commands().GetLeapMotionGripLock() == CSceneCommands::kGripLockNone; }},
        {platform::kVkF1, "", [&] { return m_scene.IsHelpShown(); }},
        {platform::kVkF1, "", [&] { return !m_scene.IsHelpShown(); }},
        {'V', "物理エンジンの初期化", [] { return true; }},
        // Nothing to fire with while the fluid is switched off, and nothing to clear.
        {'Z', "", [&] { return !m_scene.IsErrorShown(); }},
        {'X', "", [&] { return !m_scene.IsErrorShown(); }},
        // Without a headset, M and N have no target.
        {'M', "", [] { return true; }},
        {'N', "", [] { return true; }},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(std::string(1, static_cast<char>(row.key)) + " " + row.notification);
        EXPECT_EQ(Press(row.key), row.notification);
        EXPECT_TRUE(row.isChanged());
    }
}

TEST_F(SceneCommandsTest, ShadowModeCyclesAndAllSetsEveryCharactersFlag)
{
    Start();
    LoadGene();
    m_scene.GetCharacterManager()->AddCharacter(true);
    ASSERT_EQ(m_scene.GetCharacterManager()->GetCount(), 2u);
    auto flags = [&] {
        return std::string{
            m_scene.GetCharacterManager()->GetCharacter(0)->HasShadowFlag() ? '1' : '0',
            m_scene.GetCharacterManager()->GetCharacter(1)->HasShadowFlag() ? '1' : '0'};
    };
    m_scene.SetShadowMode(0);
    EXPECT_EQ(Press('H'), "シャドウ on");
    EXPECT_EQ(m_scene.GetShadowMode(), 1u);
    EXPECT_EQ(m_scene.GetRenderParam().shadowOn, 1);
    EXPECT_EQ(flags(), "00");
    EXPECT_EQ(Press('H'), "シャドウ all");
    EXPECT_EQ(m_scene.GetShadowMode(), 2u);
    EXPECT_EQ(flags(), "11");
    EXPECT_EQ(Press('H'), "シャドウ off");
    EXPECT_EQ(m_scene.GetShadowMode(), 0u);
    EXPECT_EQ(m_scene.GetRenderParam().shadowOn, 0);
    EXPECT_EQ(flags(), "00");
}

// Without a hand source the Leap Motion mode is skipped: field move goes back to camera move.
TEST_F(SceneCommandsTest, OperationModesCycleWithoutTheLeapMotionMode)
{
    Start();
    const char* const names[] = {"キャラクター移動モード",
                                 "キャラクター回転モード",
                                 "キャラクターボーン回転操作モード",
                                 "キャラクターボーン移動操作モード",
                                 "フィールド移動モード",
                                 "カメラ移動モード"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Press('O'), names[i]);
        EXPECT_EQ(Commands().GetOperationMode(), (i + 1) % 6);
    }
}

// Without a Leap Motion device or a headset camera every F8 ends in the hidden mode.
TEST_F(SceneCommandsTest, VRCameraDisplayFallsBackToHiddenWithoutSources)
{
    Start();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Press(kVkF8), "ＶＲカメラ非表示");
        EXPECT_EQ(Commands().GetVRCameraDisplay(), CSceneCommands::kVRCameraHidden);
    }
}

// I cycles none, CPU, GPU. (Every shader needs SPIR-V, which brings compute shaders, so a
// device that draws at all can morph on the graphics card.)
TEST_F(SceneCommandsTest, MorphingModeCycles)
{
    Start();
    ASSERT_TRUE(m_scene.GetGraph()->HasComputeShader50());
    m_scene.SetMorphingMode(0);
    EXPECT_EQ(Press('I'), "モーフィング CPU");
    EXPECT_EQ(m_scene.GetMorphingMode(), 1);
    EXPECT_EQ(Press('I'), "モーフィング GPU");
    EXPECT_EQ(m_scene.GetMorphingMode(), 2);
    EXPECT_EQ(Press('I'), "モーフィング なし");
    EXPECT_EQ(m_scene.GetMorphingMode(), 0);
    EXPECT_FALSE(m_scene.IsErrorShown());
}

// A motion whose readme forbids adult use refuses the fluid and clears what was fired; without
// it a droplet is fired.
TEST_F(SceneCommandsTest, FireFluidIsRefusedWhileAModelForbidsIt)
{
    Start();
    m_scene.GetConfig().fluidEnabled = true;
    LoadGene();
    const bool hasFluid = m_scene.GetGraph()->HasComputeShader50();
    ASSERT_EQ(m_scene.GetFluid() != nullptr, hasFluid);
    auto particles = [&] {
        return m_scene.GetFluid() != nullptr ? m_scene.GetFluid()->GetCSView().GetCount() : 0u;
    };
    EXPECT_EQ(Press('Z'), "");
    EXPECT_FALSE(m_scene.IsErrorShown());
    EXPECT_EQ(particles() > 0, hasFluid);

    namespace fs = std::filesystem;
    const fs::path folder = fs::path(m_folder.GetOsPath()) / "UserFile" / "Motion" / "Forbidden";
    fs::create_directories(folder);
    fs::copy_file(TestDataPath(kApology), folder / "apology.vmd");
    m_folder.WriteFile("UserFile/Motion/Forbidden/readme.txt", Sjis("R-18での利用は禁止です\n"));
    ASSERT_TRUE(m_scene.LoadCharacterMotion("UserFile\\Motion\\Forbidden\\apology.vmd"));
    ASSERT_TRUE(m_scene.GetSelectedCharacter()->GetModel().IsAdultUseForbidden());
    EXPECT_EQ(Press('Z'), "");
    EXPECT_TRUE(m_scene.IsErrorShown());
    EXPECT_EQ(text::Cp932ToUtf8(m_scene.GetShownErrorText()),
              "このモデルの読み込み時には流体機能は利用できません");
    EXPECT_EQ(particles(), 0u);

    // Switched off, firing does nothing at all.
    m_scene.DismissError();
    m_scene.GetConfig().fluidEnabled = false;
    Press('Z');
    EXPECT_FALSE(m_scene.IsErrorShown());
    EXPECT_EQ(particles(), 0u);
}

// P pauses every character's motion with its sound and starts it again where it stopped.
TEST_F(SceneCommandsTest, MotionPlaybackPausesAndResumesTheMotion)
{
    Start();
    CCharacter& gene = LoadGene();
    ASSERT_TRUE(m_scene.LoadCharacterMotion(TestDataInternalPath(kApology)));
    CPolyMotion* motion = gene.GetModel().GetCurrentMotion();
    ASSERT_NE(motion, nullptr);
    ASSERT_TRUE(motion->IsPlaying());
    ASSERT_TRUE(FrameAfter(0.05));
    EXPECT_EQ(Press('P'), "モーション停止");
    EXPECT_FALSE(motion->IsPlaying());
    const double pausedAt = motion->GetTime();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(FrameAfter(0.05));
    EXPECT_EQ(motion->GetTime(), pausedAt);
    EXPECT_EQ(Press('P'), "モーション再生");
    ASSERT_TRUE(FrameAfter(0.05));
    EXPECT_NEAR(motion->GetTime(), pausedAt + 50.0, 1e-6);
}

// 1 and 2 move the selected character's voice a tenth of a second back and forward.
TEST_F(SceneCommandsTest, VoiceSeekMovesTheVoiceByATenthOfASecond)
{
    Start();
    LoadGene();
    ASSERT_TRUE(m_scene.LoadVoice(kWave));
    sound::CSoundBuffer* voice = m_scene.GetSelectedCharacter()->GetVoice();
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(voice->IsPlaying());
    const int64_t tenth = voice->GetSampleRate() / 10;
    std::vector<float> mixed(2 * 4800);
    ASSERT_TRUE(m_scene.RenderSound(mixed.data(), 4800));
    const int64_t start = voice->GetPlayPosition();
    Press('2');
    Press('2');
    EXPECT_EQ(static_cast<int64_t>(voice->GetPlayPosition()), start + 2 * tenth);
    Press('1');
    EXPECT_EQ(static_cast<int64_t>(voice->GetPlayPosition()), start + tenth);
}

// Held W walks 1 m/s; Shift three times, Ctrl half, both one and a half times as fast.
TEST_F(SceneCommandsTest, ModifiersScaleTheMovement)
{
    Start();
    struct SCase {
        bool isShift;
        bool isCtrl;
        float factor;
    };
    for (const SCase& c : {SCase{false, false, 1.0f}, SCase{true, false, 3.0f},
                           SCase{false, true, 0.5f}, SCase{true, true, 1.5f}}) {
        m_scene.GetCamera().SetPosition({0.0f, 1.0f, 0.0f});
        m_keys.Clear();
        m_keys['W'] = kDown;
        if (c.isShift) m_keys[platform::kVkShift] = kDown;
        if (c.isCtrl) m_keys[platform::kVkControl] = kDown;
        ASSERT_TRUE(FrameAfter(0.05));
        EXPECT_NEAR(m_scene.GetCamera().GetPosition().z, 0.05f * c.factor, 1e-6)
            << c.isShift << c.isCtrl;
    }
}

// In character move mode W walks Gene away from the camera and E turns her right at twice the
// camera's rate; in character rotate mode T tips her forward about the camera's side axis.
TEST_F(SceneCommandsTest, CharacterModesMoveAndTurnTheSelectedCharacter)
{
    Start();
    CCharacter& gene = LoadGene();
    Press('O');
    Hold('W');
    EXPECT_NEAR(gene.GetPosition().z, 0.05f, 1e-6);
    EXPECT_EQ(m_scene.GetCamera().GetPosition().z, CSceneView::kCameraStartZ);
    Hold('E');  // 60 degrees a second for 50 ms, doubled
    const float angle = 6.0f * std::numbers::pi_v<float> / 180.0f;
    EXPECT_NEAR(gene.GetRotation().y, std::sin(angle / 2), 1e-5);
    EXPECT_NEAR(gene.GetRotation().w, std::cos(angle / 2), 1e-5);

    gene.SetRotation(0.0f, 0.0f, 0.0f);
    Press('O');
    Hold('T');
    const float pitch = 3.0f * std::numbers::pi_v<float> / 180.0f;
    EXPECT_NEAR(std::fabs(gene.GetRotation().x), std::sin(pitch / 2), 1e-5);
    EXPECT_NEAR(gene.GetRotation().y, 0.0f, 1e-6);
}

// A vector turned by `angle` radians about the unit axis `n`, right-hand rule in the axes'
// own handedness.
geometry::SVector3 Turned(const geometry::SVector3& v, const geometry::SVector3& n, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float d = n.x * v.x + n.y * v.y + n.z * v.z;
    const geometry::SVector3 cross{n.y * v.z - n.z * v.y, n.z * v.x - n.x * v.z,
                                   n.x * v.y - n.y * v.x};
    return {v.x * c + cross.x * s + n.x * d * (1 - c), v.y * c + cross.y * s + n.y * d * (1 - c),
            v.z * c + cross.z * s + n.z * d * (1 - c)};
}

// Bone rotate mode turns Gene's selected left arm about the camera's axes: the elbow swings
// about the shoulder. A turn of a uses the quaternion (n sin a, cos a), a rotation by 2a.
TEST_F(SceneCommandsTest, BoneRotateTurnsTheSelectedBoneAboutTheViewAxes)
{
    Start();
    CCharacter& gene = LoadGene();
    m_scene.SelectBone(Sjis("左腕"));
    for (int i = 0; i < 3; ++i) Press('O');
    ASSERT_EQ(Commands().GetOperationMode(), CSceneCommands::kCharacterBoneRotate);
    ASSERT_TRUE(FrameAfter(0.05));
    const CPolySkeleton& skeleton = gene.GetModel().GetSkeleton();
    const CPolyBone* arm = skeleton.FindBone(Sjis("左腕"));
    const CPolyBone* elbow = skeleton.FindBone(Sjis("左ひじ"));
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(elbow, nullptr);

    const float r = 3.0f * std::numbers::pi_v<float> / 180.0f;  // 60°/s for 50 ms
    const float roll = std::numbers::pi_v<float> / 6.0f * 0.05f;
    struct SCase {
        int32_t key;
        geometry::SVector3 axis;
        float a;
    };
    // In an order where no turn undoes the one before, so that each turn is checked about the
    // camera's axis and not about the arm's own turned axes.
    const SCase cases[] = {
        {'Q', {0, 1, 0}, r},  {'T', {1, 0, 0}, r},  {'A', {0, 0, 1}, roll},
        {'E', {0, 1, 0}, -r}, {'G', {1, 0, 0}, -r}, {'D', {0, 0, 1}, -roll},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)));
        const geometry::SVector3 before = elbow->GetWorldPosition() - arm->GetWorldPosition();
        Hold(c.key);
        const geometry::SVector3 after = elbow->GetWorldPosition() - arm->GetWorldPosition();
        const geometry::SVector3 expected = Turned(before, c.axis, 2.0f * c.a);
        EXPECT_NEAR(after.x, expected.x, 1e-4);
        EXPECT_NEAR(after.y, expected.y, 1e-4);
        EXPECT_NEAR(after.z, expected.z, 1e-4);
        EXPECT_TRUE(arm->isPoseLocked);
    }
    // Forward and up do nothing in this mode.
    const geometry::SVector3 before = elbow->GetWorldPosition();
    Hold('W');
    Hold('R');
    EXPECT_NEAR(elbow->GetWorldPosition().x, before.x, 1e-6);
    EXPECT_NEAR(elbow->GetWorldPosition().y, before.y, 1e-6);
}

// Bone move mode shifts the selected bone along the camera's axes; with a turned character the
// offset still follows the camera, not the character.
TEST_F(SceneCommandsTest, BoneMoveShiftsTheSelectedBoneAlongTheViewAxes)
{
    Start();
    CCharacter& gene = LoadGene();
    gene.SetRotation(0.0f, std::numbers::pi_v<float> / 2.0f, 0.0f);
    m_scene.SelectBone(Sjis("左腕"));
    for (int i = 0; i < 4; ++i) Press('O');
    ASSERT_EQ(Commands().GetOperationMode(), CSceneCommands::kCharacterBoneMove);
    ASSERT_TRUE(FrameAfter(0.05));
    const CPolyBone* elbow = gene.GetModel().GetSkeleton().FindBone(Sjis("左ひじ"));
    ASSERT_NE(elbow, nullptr);
    auto scenePosition = [&] {
        return geometry::TransformCoord(elbow->GetWorldPosition(),
                                        gene.GetModel().GetWorldMatrix());
    };
    struct SCase {
        int32_t key;
        geometry::SVector3 offset;
    };
    // 1 m/s and 60°/s for 50 ms; pitch moves by the angle in degrees over 60.
    const SCase cases[] = {{'W', {0, 0, 0.05f}}, {'S', {0, 0, -0.05f}}, {'A', {-0.05f, 0, 0}},
                           {'D', {0.05f, 0, 0}}, {'T', {0, 0.05f, 0}},  {'G', {0, -0.05f, 0}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)));
        const geometry::SVector3 before = scenePosition();
        Hold(c.key);
        const geometry::SVector3 moved = scenePosition() - before;
        EXPECT_NEAR(moved.x, c.offset.x, 1e-4);
        EXPECT_NEAR(moved.y, c.offset.y, 1e-4);
        EXPECT_NEAR(moved.z, c.offset.z, 1e-4);
    }
}

// Without a selected bone, or with a name the model lacks, the bone modes move nothing.
TEST_F(SceneCommandsTest, BoneModesWithoutASelectedBoneDoNothing)
{
    Start();
    CCharacter& gene = LoadGene();
    for (int i = 0; i < 3; ++i) Press('O');
    for (const char* bone : {"", "no such bone"}) {
        m_scene.SelectBone(bone);
        Hold('Q');
        Press('O');
        Hold('W');
        for (int i = 0; i < 6; ++i) Press('O');  // round to bone rotate again
        for (size_t i = 0; i < gene.GetModel().GetSkeleton().GetBoneCount(); ++i)
            EXPECT_FALSE(gene.GetModel().GetSkeleton().GetBone(i).isPoseLocked);
    }
}

// Field move mode carries the field along the camera's axes.
TEST_F(SceneCommandsTest, FieldMoveModeMovesTheField)
{
    Start();
    ASSERT_TRUE(m_scene.LoadField(TestDataInternalPath(kGene), false, true));
    for (int i = 0; i < 5; ++i) Press('O');
    ASSERT_EQ(Commands().GetOperationMode(), CSceneCommands::kFieldMove);
    Hold('D');
    EXPECT_NEAR(m_scene.GetFieldPosition().x, 0.05f, 1e-6);
    EXPECT_NEAR(m_scene.GetCamera().GetPosition().x, 0.0f, 1e-6);
}

// An initialised headset mirrors and recentres (without one, M and N do nothing: above).
TEST_F(SceneCommandsTest, MirrorAndRecentreReachAnInitialisedHeadset)
{
    CFixedEyesDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Init());
    Start(&device);
    EXPECT_EQ(Press('M'), "Oculusミラーモード切り替え");
    EXPECT_TRUE(device.GetMirror());
    Press('M');
    EXPECT_FALSE(device.GetMirror());
    EXPECT_EQ(Press('N'), "Oculusセンター位置初期化");
    EXPECT_EQ(device.GetRecenterCount(), 1);
    // The scene, which shuts the headset down with its graphics device, goes before the
    // headset it borrows.
    m_scene.Shutdown();
}

// Fixed eyes with two controllers of one kind, the runtime's model named `name`; controller
// 0's stick is pushed fully down and not pressed unless a test sets it otherwise.
class CNamedControllersDevice : public CFixedEyesDevice {
public:
    explicit CNamedControllersDevice(std::string name)
        : CFixedEyesDevice(kWidth, kHeight), m_model(std::move(name))
    {
    }
    int32_t GetControllerCount() const override { return 2; }
    bool IsControllerValid(int32_t controller) const override { return controller < 2; }
    openvr::CRenderModel* GetControllerRenderModel(int32_t) const override { return &m_model; }
    bool IsButtonPressed(int32_t controller, int32_t button) const override
    {
        if (controller >= 2) return false;
        return (button == CInputButton::kStickPress && isStickPressed[controller]) ||
               (button == CInputButton::kGrip && isGripped[controller]) ||
               (button == CInputButton::kTrigger && isTriggered[controller]);
    }
    geometry::SVector3 GetControllerPosition(int32_t controller) const override
    {
        return controller < 2 ? positions[controller] : geometry::SVector3{};
    }
    geometry::SQuaternion GetControllerRotation(int32_t controller) const override
    {
        return controller < 2 ? rotations[controller] : geometry::SQuaternion{};
    }
    bool GetStick(int32_t controller, float& x, float& y) const override
    {
        if (controller >= 2) return false;
        x = stick[controller][0];
        y = stick[controller][1];
        return true;
    }

    float stick[2][2] = {{0.0f, -1.0f}, {0.0f, 0.0f}};
    bool isStickPressed[2] = {false, false};
    bool isGripped[2] = {false, false};
    bool isTriggered[2] = {false, false};
    geometry::SVector3 positions[2];
    geometry::SQuaternion rotations[2];

private:
    mutable openvr::CRenderModel m_model;
};

// A controller's trigger fires the fluid from 0.03 m behind its tip along its pointing
// direction at 2 m/s; with the camera at the origin, unturned, its pose is its world pose.
TEST_F(SceneCommandsTest, AControllerTriggerFiresFluidFromTheController)
{
    CNamedControllersDevice device("vr_controller_vive_1_5");
    device.stick[0][1] = 0.0f;
    device.positions[1] = {0.3f, 1.0f, 0.2f};
    // Turned a quarter about y: it points along +x.
    device.rotations[1] = geometry::RotationAxis({0.0f, 1.0f, 0.0f}, std::numbers::pi_v<float> / 2);
    ASSERT_TRUE(device.Init());
    Start(&device);
    if (m_scene.GetFluid() == nullptr) GTEST_SKIP() << "no compute shaders";
    m_scene.GetConfig().fluidEnabled = true;
    m_scene.GetCamera().Set({0.0f, 0.0f, 0.0f}, geometry::SQuaternion{});
    device.isTriggered[1] = true;
    ASSERT_TRUE(FrameAfter(0.01));
    fluid::CFluidCSView& view = m_scene.GetFluid()->GetCSView();
    std::vector<fluid::SFluidParticle> particles;
    ASSERT_TRUE(view.ReadParticles(particles));
    ASSERT_GT(particles.size(), 100u);
    float nearest = 1e9f;
    geometry::SVector3 velocity;
    for (const auto& p : particles) {
        nearest = std::min(nearest, p.position.x);
        velocity = velocity + p.velocity * (1.0f / static_cast<float>(particles.size()));
        EXPECT_NEAR(p.position.y, 1.0f, 0.02f);
        EXPECT_NEAR(p.position.z, 0.2f, 0.02f);
    }
    // The droplet's tail starts behind the tip and has moved on by one step of 1/240 s.
    EXPECT_NEAR(nearest, 0.3f - 0.03f + 2.0f / 240.0f, 0.005f);
    EXPECT_NEAR(velocity.x, 2.0f, 0.1f);
    EXPECT_NEAR(velocity.y, 0.0f, 0.1f);
    EXPECT_NEAR(velocity.z, 0.0f, 0.1f);
    m_scene.Shutdown();
}

// Oculus thumbsticks walk the menu as soon as they are pushed; other sticks (Vive touchpads)
// only while pressed.
TEST_F(SceneCommandsTest, OculusThumbsticksWalkTheMenuWithoutBeingPressed)
{
    const struct {
        const char* model;
        int32_t steps;
    } cases[] = {{"oculus_cv1_controller_left", 1}, {"vr_controller_vive_1_5", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        CNamedControllersDevice device(c.model);
        ASSERT_TRUE(device.Init());
        Start(&device);
        m_scene.ToggleMenu();
        ASSERT_TRUE(m_scene.IsMenuOpen());
        const CMenu& menu = m_scene.GetMainMenu()->GetMenu();
        const int32_t first = menu.GetSelected();
        ASSERT_TRUE(FrameAfter(0.02));
        ASSERT_TRUE(FrameAfter(0.02));
        EXPECT_EQ(menu.GetSelected(), first + c.steps);
        m_scene.Shutdown();
    }
}

// In camera mode the first controller's stick moves the camera along the viewing axis by the
// stick value × milliseconds × 0.001 (20 ms frames here), with a dead zone below 0.1; Vive
// touchpads move only while pressed, Oculus thumbsticks as soon as they are pushed. The second
// controller's stick turns the camera about the vertical axis.
TEST_F(SceneCommandsTest, ControllerSticksMoveAndTurnTheCamera)
{
    const struct {
        const char* model;
        float stickY;
        bool isPressed;
        float forward;
    } cases[] = {
        {"oculus_cv1_controller_left", 0.05f, false, 0.0f},
        {"oculus_cv1_controller_left", 0.1f, false, 0.002f},
        {"oculus_cv1_controller_left", -0.5f, false, -0.01f},
        {"vr_controller_vive_1_5", 1.0f, false, 0.0f},
        {"vr_controller_vive_1_5", 1.0f, true, 0.02f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.stickY << " " << c.isPressed);
        CNamedControllersDevice device(c.model);
        device.stick[0][1] = 0.0f;
        ASSERT_TRUE(device.Init());
        Start(&device);
        ASSERT_TRUE(FrameAfter(0.02));  // the controllers join
        const geometry::SVector3 before = m_scene.GetCamera().GetPosition();
        device.stick[0][1] = c.stickY;
        device.isStickPressed[0] = c.isPressed;
        ASSERT_TRUE(FrameAfter(0.02));
        const geometry::SVector3 after = m_scene.GetCamera().GetPosition();
        EXPECT_NEAR(after.z - before.z, c.forward, 1e-5f);
        EXPECT_NEAR(after.x - before.x, 0.0f, 1e-6f);
        EXPECT_NEAR(after.y - before.y, 0.0f, 1e-6f);
        m_scene.Shutdown();
    }
    for (float x : {0.05f, 0.5f}) {
        SCOPED_TRACE(x);
        CNamedControllersDevice device("oculus_cv1_controller_right");
        device.stick[0][1] = 0.0f;
        ASSERT_TRUE(device.Init());
        Start(&device);
        ASSERT_TRUE(FrameAfter(0.02));
        device.stick[1][0] = x;
        ASSERT_TRUE(FrameAfter(0.02));
        // Turning right: the viewing axis swings from +z towards +x, staying level.
        const geometry::SVector3 forward = m_scene.GetCamera().GetForward();
        if (x < 0.1f) {
            EXPECT_NEAR(forward.x, 0.0f, 1e-6f);
        } else {
            EXPECT_GT(forward.x, 0.001f);
        }
        EXPECT_NEAR(forward.y, 0.0f, 1e-6f);
        m_scene.Shutdown();
    }
    // With the right controller set to move along the vertical (menu page 43), its stick's y
    // raises the camera along the view's up axis by y × ms × 0.001 and turns nothing.
    CNamedControllersDevice device("oculus_cv1_controller_right");
    device.stick[0][1] = 0.0f;
    ASSERT_TRUE(device.Init());
    Start(&device);
    m_scene.SetMenuSetting(EMenuSetting::RightControllerFunction, 1.0f);
    ASSERT_TRUE(FrameAfter(0.02));
    const geometry::SVector3 before = m_scene.GetCamera().GetPosition();
    device.stick[1][0] = 0.5f;
    device.stick[1][1] = 0.5f;
    ASSERT_TRUE(FrameAfter(0.02));
    const geometry::SVector3 after = m_scene.GetCamera().GetPosition();
    const geometry::SVector3 up = m_scene.GetCamera().GetUp();
    EXPECT_NEAR(after.x - before.x, up.x * 0.01f, 1e-5f);
    EXPECT_NEAR(after.y - before.y, up.y * 0.01f, 1e-5f);
    EXPECT_NEAR(after.z - before.z, up.z * 0.01f, 1e-5f);
    EXPECT_NEAR(m_scene.GetCamera().GetForward().x, 0.0f, 1e-6f);
    m_scene.Shutdown();
}

// With a grip held the world follows the hand: the first controller's move since the previous
// frame moves the camera the other way (level with the height lock on), the second one's turn
// about the vertical axis turns the camera. Without the grip, moving the hands does nothing.
TEST_F(SceneCommandsTest, GripsDragAndTurnTheCamera)
{
    constexpr float kQuarterTurnHalfAngle = std::numbers::pi_v<float> / 8.0f;  // 45° about y
    CNamedControllersDevice device("vr_controller_vive_1_5");
    ASSERT_TRUE(device.Init());
    Start(&device);
    ASSERT_TRUE(FrameAfter(0.02));
    const geometry::SVector3 start = m_scene.GetCamera().GetPosition();
    device.positions[0] = {0.1f, 0.05f, -0.2f};
    ASSERT_TRUE(FrameAfter(0.02));  // not gripped: nothing
    EXPECT_NEAR(m_scene.GetCamera().GetPosition().x, start.x, 1e-6f);
    device.isGripped[0] = true;
    device.positions[0] = {0.3f, 0.15f, -0.1f};
    ASSERT_TRUE(FrameAfter(0.02));
    const geometry::SVector3 dragged = m_scene.GetCamera().GetPosition();
    EXPECT_NEAR(dragged.x - start.x, -0.2f, 1e-5f);
    EXPECT_NEAR(dragged.y - start.y, 0.0f, 1e-6f);  // height lock
    EXPECT_NEAR(dragged.z - start.z, -0.1f, 1e-5f);
    device.isGripped[0] = false;

    device.isGripped[1] = true;
    device.rotations[1] = {0.0f, std::sin(kQuarterTurnHalfAngle), 0.0f,
                           std::cos(kQuarterTurnHalfAngle)};
    ASSERT_TRUE(FrameAfter(0.02));
    const geometry::SVector3 forward = m_scene.GetCamera().GetForward();
    EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);
    m_scene.Shutdown();
}

// The settings file keyed by kind of device: both controllers of one kind take the later of
// that kind's two entries; on shutdown the list's choices are written and the entry of a kind
// that is not switched on now is kept.
TEST_F(SceneCommandsTest, ControllersOfOneKindShareTheirEntryAndOtherKindsAreKept)
{
    filesystem::CreateFolder("Setting");
    ASSERT_TRUE(filesystem::WriteWholeFile(
        kControllerSettings,
        ControllerSettingImage({{"wand", 0}, {"knuckles", 2}, {"wand", 2}}, "wand", 2.0f).Bytes()));
    CNamedControllersDevice device("wand");
    ASSERT_TRUE(device.Init());
    Start(&device);
    ASSERT_TRUE(FrameAfter(0.02));
    const vr::CVRControllerManager& controllers = *m_scene.GetVRControllers();
    ASSERT_EQ(controllers.GetControllers().size(), 2u);
    EXPECT_EQ(controllers.GetController(0)->GetMode(), 2);
    EXPECT_EQ(controllers.GetController(1)->GetMode(), 2);
    EXPECT_EQ(controllers.GetMaskControllerIndex(), 0);
    EXPECT_FLOAT_EQ(controllers.GetMaskSize(), 2.0f);
    m_scene.Shutdown();
    std::vector<uint8_t> written;
    ASSERT_TRUE(filesystem::ReadWholeFile(kControllerSettings, written));
    EXPECT_EQ(
        written,
        ControllerSettingImage({{"wand", 2}, {"wand", 2}, {"knuckles", 2}}, "wand", 2.0f).Bytes());
}

// The help text in each interface language, as a 320 x 240 window shows it.
class CHelpWindow : public platform::CWindowImp {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    CHelpWindow()
    {
        m_className = "SceneCommandsHelpTest";
        m_title = "SceneCommandsHelpTest";
        m_width = kWidth;
        m_height = kHeight;
    }
};

TEST(SceneCommandsHelpTest, HelpTextInEachLanguage)
{
    CProgramFolder folder;
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        CHelpWindow window;
        ASSERT_TRUE(window.CreateWindowImp());
        CSceneView scene;
        scene.SetSoundLoopback(48000);
        scene.GetFrameClock().SetManual(true);
        ASSERT_TRUE(scene.Initialize(&window, CHelpWindow::kWidth, CHelpWindow::kHeight,
                                     CSceneView::kRunWindow, 0, 1, 1, 0, nullptr, nullptr,
                                     language));
        scene.DismissError();  // this program folder has no default field
        scene.ExecuteKeyCommand(platform::kVkF1);
        ASSERT_TRUE(scene.IsHelpShown());
        ASSERT_TRUE(scene.RenderFrame(0.0));
        CSurface frame;
        ASSERT_TRUE(frame.Create(CHelpWindow::kWidth, CHelpWindow::kHeight, 32));
        ASSERT_TRUE(scene.GetGraph()->ReadBackBuffer(frame));
        ExpectLikeReferenceFrame(frame, "HelpText_" + std::to_string(language) + "_320x240");
        scene.Shutdown();
        window.DestroyWindowImp();
    }
}

}  // namespace

namespace {

// A game pad drives the scene through the assignment of its model.
class SceneCommandsPadTest : public SceneCommandsTest {
protected:
    void StartWithPad()
    {
        ASSERT_TRUE(m_pad.IsAttached());
        // Exclusive use reads the pads in the background too: the offscreen window never has
        // the focus.
        ASSERT_TRUE(m_joystick.Create(true));
        ASSERT_EQ(m_joystick.GetDeviceCount(), 1);
        Start(nullptr, &m_joystick);
    }
    // One pass of the main loop: the pads are polled, then the frame runs.
    void PadFrame()
    {
        m_joystick.Update();
        m_scene.GetFrameClock().Advance(0.05);
        ASSERT_TRUE(m_scene.Frame(m_keys, &m_joystick));
    }

    CVirtualPad m_pad;
    inputdevice::CJoystick m_joystick;
};

// A new pad's button 4 switches the mode once per press; the left stick beyond its dead zone
// (0.1) walks the camera at the speed its deflection gives: 0.55 is half speed.
TEST_F(SceneCommandsPadTest, ButtonsFireOnPressAndSticksScaleTheSpeed)
{
    StartWithPad();
    m_pad.SetButton(4, true);
    PadFrame();
    EXPECT_EQ(Commands().GetOperationMode(), CSceneCommands::kCharacterMove);
    EXPECT_EQ(text::Cp932ToUtf8(m_scene.GetNotificationText()), "キャラクター移動モード");
    PadFrame();
    EXPECT_EQ(Commands().GetOperationMode(), CSceneCommands::kCharacterMove);
    m_pad.SetButton(4, false);
    PadFrame();
    for (int i = 0; i < 5; ++i) Commands().NextOperationMode();  // round to camera move
    ASSERT_EQ(Commands().GetOperationMode(), CSceneCommands::kCameraMove);

    const geometry::SVector3 start = m_scene.GetCamera().GetPosition();
    m_pad.SetAxis(0, 32768 + static_cast<int32_t>(0.55 * 32768));  // sideways, right
    PadFrame();
    EXPECT_NEAR(m_scene.GetCamera().GetPosition().x - start.x, 0.05 * 0.5, 1e-4);
    m_pad.SetAxis(0, 32768);
    m_pad.SetAxis(1, 32768 - 32768);  // forward and back, fully forward
    PadFrame();
    EXPECT_NEAR(m_scene.GetCamera().GetPosition().z - start.z, 0.05 * (1.0 - 0.1) / 0.9, 1e-4);
    // Within the dead zone nothing moves.
    m_pad.SetAxis(1, 32768 + 3000);
    const float z = m_scene.GetCamera().GetPosition().z;
    PadFrame();
    EXPECT_EQ(m_scene.GetCamera().GetPosition().z, z);
}

// Button 5 is the slow modifier and button 6 the fast one for the keys as well.
TEST_F(SceneCommandsPadTest, ModifierButtonsScaleTheKeys)
{
    StartWithPad();
    m_keys['W'] = kDown;
    m_pad.SetButton(6, true);
    const float z = m_scene.GetCamera().GetPosition().z;
    PadFrame();
    EXPECT_NEAR(m_scene.GetCamera().GetPosition().z - z, 0.15f, 1e-5);
}

// Button 1 opens the menu, the stick walks it with the repeat schedule, button 2 confirms.
TEST_F(SceneCommandsPadTest, PadDrivesTheMenu)
{
    StartWithPad();
    m_pad.SetButton(1, true);
    PadFrame();
    m_pad.SetButton(1, false);
    ASSERT_TRUE(m_scene.IsMenuOpen());
    const CMenu& menu = m_scene.GetMainMenu()->GetMenu();
    const int32_t first = menu.GetSelected();
    m_pad.SetAxis(1, 65535);  // down
    PadFrame();
    EXPECT_EQ(menu.GetSelected(), first + 1);
    // Held: the next step comes 200 ms after the first, not at the next frame.
    PadFrame();
    EXPECT_EQ(menu.GetSelected(), first + 1);
    for (int i = 0; i < 4; ++i) PadFrame();
    EXPECT_EQ(menu.GetSelected(), first + 2);
    m_pad.SetAxis(1, 32768);
    PadFrame();
    m_pad.SetButton(1, true);
    PadFrame();
    EXPECT_FALSE(m_scene.IsMenuOpen());
}

// A model switched off in the assignment file does nothing.
TEST_F(SceneCommandsPadTest, PadSwitchedOffInTheAssignmentFileDoesNothing)
{
    m_folder.WriteFile("Setting/Joypad.setting.txt", "ProductName = \"Test Pad\";\nUse = \"0\";\n");
    StartWithPad();
    EXPECT_FALSE(m_joystick.GetDevice(0)->IsInUse());
    m_pad.SetButton(4, true);
    m_pad.SetAxis(0, 65535);
    const geometry::SVector3 start = m_scene.GetCamera().GetPosition();
    PadFrame();
    EXPECT_EQ(Commands().GetOperationMode(), CSceneCommands::kCameraMove);
    EXPECT_EQ(m_scene.GetCamera().GetPosition().x, start.x);
}

}  // namespace

namespace {

// Before the scene view has a device, no command has a target to reach or a notification to
// show: every key is safe, and the toggles still change their state.
TEST(SceneCommandsWithoutDeviceTest, EveryKeyIsSafeAndTogglesStillToggle)
{
    test::CProgramFolder folder;
    CSceneView scene;
    const bool wasPhysicsOn = scene.IsPhysicsOn();
    const uint8_t wasScattering = scene.GetRenderParam().lightScatteringOn;
    for (int32_t key = 0; key < 256; ++key) {
        // Y and L are pressed on their own below.
        if (key == 'Y' || key == 'L') continue;
        scene.ExecuteKeyCommand(key);
    }
    scene.ExecuteKeyCommand('Y');
    scene.ExecuteKeyCommand('L');
    EXPECT_EQ(scene.IsPhysicsOn(), !wasPhysicsOn);
    EXPECT_NE(scene.GetRenderParam().lightScatteringOn, wasScattering);
    EXPECT_EQ(scene.GetCharacterManager(), nullptr);
}

}  // namespace
