// Tracked hands through the scene's frame, played from recorded hand files: a hand swept
// through Gene's hair pushes it where the same scene without the hand leaves it alone; a fist
// opened into a pointing finger fires the fluid when the hand action says so; with the grip lock
// on the right hand an open right hand drags the selected bone, and without it does not.
#include "SceneViewFixture.h"
#include "TestData.h"
#include "leapmotion/HandPoses.h"

#include "app/SceneFluid.h"
#include "app/SceneHands.h"
#include "bullet/PolyRigidBody.h"
#include "character/Character.h"
#include "fluid/FluidCSView.h"
#include "foundation/FileSystem.h"
#include "leapmotion/HandRecordFile.h"
#include "leapmotion/LeapMotion.h"
#include "leapmotion/LeapObject.h"
#include "model/PolyObject.h"
#include "model/PolySkeleton.h"
#include "platform/KeyMapping.h"
#include "vivehand/HandView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using geometry::SVector3;
using handposes::EShape;
using handposes::MakeHand;
using leapmotion::STrackedFrame;
using namespace test;

constexpr double kFrameSeconds = 1.0 / 30.0;
// Frame k of the scene is at k / 30 s; a recorded frame is due from its time on, so each is
// stamped a little before its scene frame, out of reach of rounding in the scene's clock.
uint32_t FrameTime(int frame)
{
    return static_cast<uint32_t>((frame * 1000 - 1) / 30);
}

// A point of the scene in the tracker's millimetres, for a viewer at `viewer` that has not
// turned and hands offset by the window's offset: scene = tracker metres with z turned + offset
// + viewer.
SVector3 ToTracker(const SVector3& scene, const SVector3& viewer)
{
    const SVector3 local = scene - viewer - CSceneView::kHandOffsetWindow;
    return {local.x * 1000.0f, local.y * 1000.0f, -local.z * 1000.0f};
}

class SceneViewHandsTest : public SceneViewTest {
protected:
    // The scene with the Leap Motion setting on the desk and `frames` as the tracked hands (none
    // when empty), Gene loaded and the default field left out.
    void Start(const std::vector<STrackedFrame>& frames, const CConfig& config = CConfig())
    {
        ASSERT_TRUE(config.Save(CSceneView::kRunWindow));
        int32_t leapMotion = 0;
        if (!frames.empty()) {
            leapmotion::CHandRecordFile file;
            file.SetFrames(frames);
            const std::vector<uint8_t> bytes = file.Serialize();
            ASSERT_TRUE(filesystem::CreateFolder(InternalPath("UserFile")));
            ASSERT_TRUE(filesystem::WriteWholeFile(InternalPath("UserFile/Hands.lhr"), bytes));
            m_scene.SetHandRecording(InternalPath("UserFile/Hands.lhr"));
            leapMotion = 1;
        } else {
            m_scene.SetHandRecording("");
        }
        ASSERT_TRUE(m_scene.Initialize(&m_window, kWidth, kHeight, CSceneView::kRunWindow, 0, 1, 1,
                                       leapMotion, nullptr, nullptr, 0))
            << text::Cp932ToUtf8(m_scene.GetErrorText());
        m_scene.DismissError();
        ASSERT_EQ(m_scene.IsLeapMotionConnected(), !frames.empty());
        ASSERT_TRUE(
            m_scene.LoadCharacterModel(0, TestDataInternalPath("gene/Gene_light.pmx"), false));
        m_gene = m_scene.GetSelectedCharacter();
        ASSERT_NE(m_gene, nullptr);
    }
    // `count` frames of the scene, calling `each` after every one.
    void Steps(int count, const std::function<void(int)>& each = nullptr)
    {
        for (int i = 1; i <= count; ++i) {
            m_scene.GetFrameClock().Advance(kFrameSeconds);
            ASSERT_TRUE(m_scene.Update(kFrameSeconds, m_keys, nullptr));
            if (each) each(i);
        }
    }
    // Gene's highest simulated body that meets others: a lock of her hair on top of her head.
    const CPolyRigid* HairLock() const
    {
        const CPolyRigid* highest = nullptr;
        for (const auto& rigid : m_gene->GetRigidBody().GetRigids()) {
            if (rigid->mode == POLY_RIGID_FOLLOW_BONE || rigid->collisionMask == 0) continue;
            if (highest == nullptr || rigid->GetTransform().GetTranslation().y >
                                          highest->GetTransform().GetTranslation().y)
                highest = rigid.get();
        }
        return highest;
    }
    // Every simulated body's transform (a hair body turns about its bone; its children move).
    std::vector<geometry::SMatrix4> Transforms() const
    {
        std::vector<geometry::SMatrix4> transforms;
        for (const auto& rigid : m_gene->GetRigidBody().GetRigids()) {
            if (rigid->mode != POLY_RIGID_FOLLOW_BONE) transforms.push_back(rigid->GetTransform());
        }
        return transforms;
    }
    // The largest difference of a rotation entry or a translation (metres) between two sets.
    static float Difference(const std::vector<geometry::SMatrix4>& a,
                            const std::vector<geometry::SMatrix4>& b)
    {
        float most = 0.0f;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 3; ++column) {
                    most = std::max(most, std::fabs(a[i].m[row][column] - b[i].m[row][column]));
                }
            }
        }
        return most;
    }

    CCharacter* m_gene = nullptr;
};

}  // namespace

TEST_F(SceneViewHandsTest, ARecordedHandSweptThroughGenesHairPushesIt)
{
    // Without hands: how Gene's hair lies frame by frame.
    Start({});
    const CPolyRigid* lock = HairLock();
    ASSERT_NE(lock, nullptr);
    std::vector<std::vector<geometry::SMatrix4>> alone;
    SVector3 lockAt;
    Steps(75, [&](int frame) {
        alone.push_back(Transforms());
        if (frame == 30) lockAt = lock->GetTransform().GetTranslation();
    });
    const SVector3 viewer = m_scene.GetCamera().GetPosition();

    // The right hand, open, appears at frame 31 with its index finger's middle 15 cm to the
    // side of where the lock was, and sweeps through it at 9 mm a frame.
    const SVector3 target = ToTracker(lockAt, viewer);
    std::vector<STrackedFrame> frames;
    for (int frame = 31; frame <= 75; ++frame) {
        const float sweep = -150.0f + 9.0f * static_cast<float>(frame - 31);
        // The index finger starts 20 mm left of the palm and reaches 80 mm up from it.
        const SVector3 palm = target + SVector3{20.0f + sweep, -40.0f, 0.0f};
        frames.push_back(STrackedFrame{FrameTime(frame), {MakeHand(false, palm, EShape::kOpen)}});
    }
    m_scene.Shutdown();
    Start(frames);
    float before = 0.0f;
    float most = 0.0f;
    Steps(75, [&](int frame) {
        const float apart = Difference(Transforms(), alone[static_cast<size_t>(frame - 1)]);
        (frame <= 30 ? before : most) = std::max(frame <= 30 ? before : most, apart);
    });
    EXPECT_TRUE(m_scene.GetHands()->GetObject()->GetHand(false).IsTracked());
    EXPECT_FALSE(m_scene.GetHands()->GetObject()->GetHand(true).IsTracked());
    // The same scene runs the same until the hand comes; then the hand moves the hair.
    EXPECT_LT(before, 1e-5f);
    EXPECT_GT(most, 0.05f) << "the hair moved by " << most;
}

// A recorded hand held open 30 cm ahead of the eyes is drawn while it is tracked: the middle
// of the frame differs from the same scene without hands, and once the recording shows no hand
// the frames are alike again.
TEST_F(SceneViewHandsTest, ATrackedHandIsDrawnWhereItIs)
{
    const auto differing = [](const CSurface& a, const CSurface& b) {
        int count = 0;
        for (int y = kHeight / 4; y < kHeight * 3 / 4; ++y) {
            for (int x = kWidth / 4; x < kWidth * 3 / 4; ++x) {
                const uint8_t* p = a.GetPixelAddress(x, y);
                const uint8_t* q = b.GetPixelAddress(x, y);
                count += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
            }
        }
        return count;
    };
    const auto frameAfter = [&](int count) {
        Steps(count);
        EXPECT_TRUE(m_scene.Draw());
        return ReadFrame();
    };
    Start({});
    const SVector3 eyes = m_scene.GetCamera().GetPosition();
    const CSurfacePtr aloneTracked = frameAfter(10);
    const CSurfacePtr aloneGone = frameAfter(10);
    m_scene.Shutdown();

    std::vector<STrackedFrame> frames;
    for (int frame = 1; frame <= 20; ++frame) {
        STrackedFrame tracked{FrameTime(frame), {}};
        if (frame <= 10) {
            tracked.hands.push_back(MakeHand(
                false, ToTracker(eyes + SVector3{0.0f, 0.0f, 0.3f}, eyes), EShape::kOpen));
        }
        frames.push_back(tracked);
    }
    Start(frames);
    const CSurfacePtr withHand = frameAfter(10);
    ASSERT_TRUE(m_scene.GetHands()->GetHandView()->IsVisible(handobject::CHandView::kRight));
    const CSurfacePtr handGone = frameAfter(10);
    EXPECT_FALSE(m_scene.GetHands()->GetHandView()->IsVisible(handobject::CHandView::kRight));
    const int shown = differing(*withHand, *aloneTracked);
    EXPECT_GT(shown, kWidth * kHeight / 40) << shown << " pixels differ";
    EXPECT_EQ(differing(*handGone, *aloneGone), 0);
}

TEST_F(SceneViewHandsTest, AFlickFiresTheFluidWhenTheHandActionSaysSo)
{
    std::vector<STrackedFrame> frames;
    for (int frame = 1; frame <= 12; ++frame) {
        const EShape shape = frame <= 8 ? EShape::kFist : EShape::kPoint;
        frames.push_back(
            STrackedFrame{FrameTime(frame), {MakeHand(false, {0.0f, 0.0f, 0.0f}, shape)}});
    }
    for (int32_t action : {0, CSceneHands::kHandActionFluid}) {
        SCOPED_TRACE(action);
        CConfig config;
        config.fluidEnabled = true;
        config.leapHandAction = action;
        Start(frames, config);
        ASSERT_NE(m_scene.GetFluid(), nullptr);
        // The fist from frame 1 to 8 is held 233 ms; the point comes at frame 9.
        Steps(8);
        EXPECT_FALSE(m_scene.GetFluid()->HasParticles());
        Steps(4);
        EXPECT_EQ(m_scene.GetFluid()->HasParticles(), action == CSceneHands::kHandActionFluid);
        m_scene.Shutdown();
    }
}

// The flick fires as the fire key does: not while the fluid is switched off, and not while a
// loaded model forbids it, which clears what was fired and tells the user.
TEST_F(SceneViewHandsTest, AFlickIsRefusedAsTheFireKeyIs)
{
    std::vector<STrackedFrame> frames;
    for (int frame = 1; frame <= 24; ++frame) {
        const EShape shape = frame <= 8 || (frame > 12 && frame <= 20) ? EShape::kFist
                                                                        : EShape::kPoint;
        frames.push_back(
            STrackedFrame{FrameTime(frame), {MakeHand(false, {0.0f, 0.0f, 0.0f}, shape)}});
    }
    CConfig config;
    config.fluidEnabled = true;
    config.leapHandAction = CSceneHands::kHandActionFluid;
    Start(frames, config);
    ASSERT_NE(m_scene.GetFluid(), nullptr);
    // Switched off after the scene was made: the first flick (frame 9) fires nothing.
    m_scene.GetConfig().fluidEnabled = false;
    Steps(12);
    EXPECT_FALSE(m_scene.GetFluid()->HasParticles());
    EXPECT_FALSE(m_scene.IsErrorShown());

    // Switched on with a motion whose readme forbids adult use: the second flick (frame 21) is
    // refused with the fire key's message.
    m_scene.GetConfig().fluidEnabled = true;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(m_folder.GetOsPath()) / "UserFile" / "Motion" / "Forbidden";
    fs::create_directories(folder);
    fs::copy_file(TestDataPath("gene/motion/22_apology.vmd"), folder / "apology.vmd");
    m_folder.WriteFile("UserFile/Motion/Forbidden/readme.txt", Sjis("R-18での利用は禁止です\n"));
    ASSERT_TRUE(m_scene.LoadCharacterMotion("UserFile\\Motion\\Forbidden\\apology.vmd"));
    ASSERT_TRUE(m_gene->GetModel().IsAdultUseForbidden());
    m_scene.DismissError();
    Steps(12);
    EXPECT_FALSE(m_scene.GetFluid()->HasParticles());
    EXPECT_TRUE(m_scene.IsErrorShown());
    EXPECT_EQ(text::Cp932ToUtf8(m_scene.GetShownErrorText()),
              "このモデルの読み込み時には流体機能は利用できません");
}

TEST_F(SceneViewHandsTest, WithTheGripLockOnTheRightAnOpenRightHandDragsTheSelectedBone)
{
    // An open right hand moving 10 mm a frame to the right.
    std::vector<STrackedFrame> frames;
    for (int frame = 1; frame <= 20; ++frame) {
        const SVector3 palm{10.0f * static_cast<float>(frame), 0.0f, 0.0f};
        frames.push_back(STrackedFrame{FrameTime(frame), {MakeHand(false, palm, EShape::kOpen)}});
    }
    Start(frames);
    m_scene.SelectBone(Sjis("頭"));
    const CPolyBone* head = m_gene->GetModel().GetSkeleton().FindBone(Sjis("頭"));
    ASSERT_NE(head, nullptr);
    const auto headInScene = [&] {
        return geometry::TransformCoord(head->worldMatrix.GetTranslation(),
                                        m_gene->GetModel().GetWorldMatrix());
    };
    Steps(5);
    EXPECT_EQ(geometry::Length(head->localTranslation), 0.0f);
    // Insert: none → left → right.
    m_scene.ExecuteKeyCommand(platform::kVkInsert);
    Steps(2);
    EXPECT_EQ(geometry::Length(head->localTranslation), 0.0f);
    m_scene.ExecuteKeyCommand(platform::kVkInsert);
    ASSERT_EQ(m_scene.GetCommands().GetLeapMotionGripLock(), CSceneCommands::kGripLockRight);
    const SVector3 start = headInScene();
    Steps(5);
    // The lock released, the pose of the last drag shows in the next frame's skeleton: five
    // frames of 10 mm to the right of the viewer, who looks along +z unturned.
    m_scene.ExecuteKeyCommand(platform::kVkInsert);
    Steps(1);
    const SVector3 moved = headInScene() - start;
    EXPECT_NEAR(moved.x, 0.05f, 0.005f);
    EXPECT_NEAR(moved.y, 0.0f, 0.005f);
    EXPECT_NEAR(moved.z, 0.0f, 0.005f);
}

TEST_F(SceneViewHandsTest, ThePlayerBodysArmReachesForTheTrackedHandAndTheOtherRests)
{
    // Gene stands for the user as well; the right hand is held 45 cm ahead of the eyes, 25 cm
    // to the right and 30 cm down.
    std::vector<STrackedFrame> frames;
    for (int frame = 1; frame <= 40; ++frame) {
        frames.push_back(
            STrackedFrame{FrameTime(frame), {MakeHand(false, {0, 0, 0}, EShape::kOpen)}});
    }
    Start(frames);
    ASSERT_TRUE(m_scene.LoadCharacterModel(0, TestDataInternalPath("gene/Gene_light.pmx"), true));
    const CCharacter* player = m_scene.GetPlayerBody();
    ASSERT_TRUE(player->GetModel().IsLoaded());
    const CPolySkeleton& skeleton = player->GetModel().GetSkeleton();
    const CPolyBone* rightWrist = skeleton.FindBone(Sjis("右手首"));
    const CPolyBone* leftElbow = skeleton.FindBone(Sjis("左ひじ"));
    ASSERT_NE(rightWrist, nullptr);
    ASSERT_NE(leftElbow, nullptr);
    const auto wristInScene = [&] {
        return geometry::TransformCoord(rightWrist->worldMatrix.GetTranslation(),
                                        player->GetModel().GetWorldMatrix());
    };
    const SVector3 rest = wristInScene();
    Steps(30);
    // The tracked wrist: 50 mm behind the palm in the tracker, placed by the window's offset.
    const SVector3 target = m_scene.GetCamera().GetPosition() + CSceneView::kHandOffsetWindow +
                            SVector3{0.0f, -0.05f, 0.0f};
    const SVector3 reached = wristInScene();
    EXPECT_LT(geometry::Distance(reached, target), 0.5f * geometry::Distance(rest, target))
        << "rest " << geometry::Distance(rest, target) << ", reached "
        << geometry::Distance(reached, target);
    // The left hand is not tracked: its elbow stays unturned.
    EXPECT_NEAR(leftElbow->localRotation.w, 1.0f, 1e-6f);
}

TEST_F(SceneViewHandsTest, InTheLeapMotionModeTheMovementKeysMoveTheHandsNotTheCamera)
{
    std::vector<STrackedFrame> frames;
    for (int frame = 1; frame <= 60; ++frame) {
        frames.push_back(
            STrackedFrame{FrameTime(frame), {MakeHand(false, {0, 0, 0}, EShape::kOpen)}});
    }
    Start(frames);
    // With a hand source the seventh mode is there: O six times from the camera mode.
    for (int i = 0; i < 6; ++i) m_scene.ExecuteKeyCommand('O');
    ASSERT_EQ(m_scene.GetCommands().GetOperationMode(), CSceneCommands::kLeapMotionMove);
    Steps(2);
    const SVector3 camera = m_scene.GetCamera().GetPosition();
    const float before = m_scene.GetHands()->GetMotion().GetHand(false).previousWorldPalm.z;
    m_keys['W'] = platform::CInputState::kDown;
    Steps(10);
    m_keys.Clear();
    Steps(1);
    const float after = m_scene.GetHands()->GetMotion().GetHand(false).previousWorldPalm.z;
    EXPECT_GT(after, before + 0.01f);
    EXPECT_EQ(geometry::Distance(m_scene.GetCamera().GetPosition(), camera), 0.0f);
}

TEST_F(SceneViewHandsTest, WithHandContactAHandInsideGeneIsPushedBackOutTowardsTheViewer)
{
    // The right hand held 12 cm behind the front of Gene's chest, and another time 40 cm in
    // front of her: only the first touches.
    const auto run = [&](float z, bool isContactOn) {
        std::vector<STrackedFrame> frames;
        const SVector3 viewer{0.0f, CSceneView::kDefaultEyeHeight, CSceneView::kCameraStartZ};
        const SVector3 palm = ToTracker({0.0f, 1.15f, z}, viewer);
        for (int frame = 1; frame <= 40; ++frame) {
            frames.push_back(
                STrackedFrame{FrameTime(frame), {MakeHand(false, palm, EShape::kOpen)}});
        }
        CConfig config;
        config.handContact = isContactOn;
        Start(frames, config);
        EXPECT_EQ(geometry::Distance(m_scene.GetCamera().GetPosition(), viewer), 0.0f);
        for (int frame = 0; frame < 8; ++frame) EXPECT_TRUE(FrameAfter(kFrameSeconds));
        const SVector3 correction = m_scene.GetHands()->GetCorrections()[1];
        m_scene.Shutdown();
        return correction;
    };
    const SVector3 inside = run(0.02f, true);
    // Back along the viewer's line of sight, by more than a centimetre.
    EXPECT_LT(inside.z, -0.01f);
    EXPECT_NEAR(inside.x, 0.0f, 1e-4f);
    EXPECT_NEAR(inside.y, 0.0f, 1e-4f);
    EXPECT_EQ(geometry::Length(run(-0.5f, true)), 0.0f);
    EXPECT_EQ(geometry::Length(run(0.02f, false)), 0.0f);
}

TEST_F(SceneViewHandsTest, InABoneModeTheBonePointedAtForTwoSecondsIsSelected)
{
    // Gene's head bone where it stands before anything moves; the index fingertip (20 mm left
    // of the palm and 80 mm up) held on it from the first frame.
    Start({});
    const CPolyBone* head = m_gene->GetModel().GetSkeleton().FindBone(Sjis("頭"));
    ASSERT_NE(head, nullptr);
    const SVector3 headAt = geometry::TransformCoord(head->worldMatrix.GetTranslation(),
                                                     m_gene->GetModel().GetWorldMatrix());
    const SVector3 tip = ToTracker(headAt, m_scene.GetCamera().GetPosition());
    std::vector<STrackedFrame> frames;
    for (int frame = 1; frame <= 80; ++frame) {
        frames.push_back(
            STrackedFrame{FrameTime(frame),
                          {MakeHand(false, tip - SVector3{-20.0f, 80.0f, 0.0f}, EShape::kPoint)}});
    }
    m_scene.Shutdown();
    Start(frames);
    // O three times: the character bone rotate mode.
    for (int i = 0; i < 3; ++i) m_scene.ExecuteKeyCommand('O');
    ASSERT_EQ(m_scene.GetCommands().GetOperationMode(), CSceneCommands::kCharacterBoneRotate);
    Steps(30);
    EXPECT_EQ(m_scene.GetSelectedBone(), "");
    const std::string waiting = text::Cp932ToUtf8(m_scene.GetNotificationText());
    EXPECT_EQ(waiting.rfind("ボーン選択準備 [頭] ", 0), 0u) << waiting;
    EXPECT_NE(waiting.find("秒経過"), std::string::npos) << waiting;
    // The frame the hand first points is the candidate's; 2000 ms (60 frames) more select it,
    // and the pause after it keeps the notification.
    Steps(32);
    EXPECT_EQ(m_scene.GetSelectedBone(), Sjis("頭"));
    EXPECT_EQ(text::Cp932ToUtf8(m_scene.GetNotificationText()),
              "キャラクターボーン回転操作モード [頭]");
}
