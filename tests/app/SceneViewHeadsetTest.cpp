// The scene view with a headset on the test runtime: every frame polls the headset, draws both
// eyes and submits them; the window mirrors the left eye; the controllers' buttons drive the
// menu.
#include "app/SceneView.h"

#include "FakeXr.h"
#include "SceneViewFixture.h"
#include "SceneViewMenuFixture.h"

#include "ControllerSettingImage.h"
#include "TestData.h"
#include "foundation/FileSystem.h"
#include "foundation/TextConvert.h"
#include "model/PolyObject.h"
#include "platform/InputState.h"
#include "vr/Oculus.h"
#include "vr/OpenVR.h"
#include "vr/VRController.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using test::CFakeXr;
using test::kHeight;
using test::kWidth;

constexpr int kEyeWidth = 200;
constexpr int kEyeHeight = 120;
constexpr float kRadian = 3.14159265358979f / 180.0f;
const std::string kHeadset =
    "size 200 120\nfov 40 44 36 38\nipd 0.064\nhead 0 0 0 0 0 0 1\n"
    "left pose -0.2 -0.3 -0.3 0 0 0 1\nright pose 0.2 -0.3 -0.3 0 0 0 1\n";

// An eye image as the runtime received it: RGBA rows as stored in the texture.
struct SEyeImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    float Channel(float x, float y, int channel) const
    {
        // Bilinear, clamped, at pixel coordinates whose centres lie at .5.
        x = std::fmin(std::fmax(x - 0.5f, 0.0f), static_cast<float>(width - 1));
        y = std::fmin(std::fmax(y - 0.5f, 0.0f), static_cast<float>(height - 1));
        const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
        const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        auto at = [&](int px, int py) {
            return static_cast<float>(pixels[(static_cast<size_t>(py) * width + px) * 4 + channel]);
        };
        return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
               (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
    }
};

SEyeImage ReadEye(const SFakeXrView& view)
{
    SEyeImage image;
    image.width = view.width;
    image.height = view.height;
    image.pixels.resize(static_cast<size_t>(view.width) * view.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(view.texture, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      static_cast<GLsizei>(image.pixels.size()), image.pixels.data());
    return image;
}

using test::ControllerSettingImage;
using test::kControllerSettings;

class SceneViewHeadsetTest : public test::SceneViewMenuTest {
protected:
    void TearDown() override
    {
        m_scene.Shutdown();
        test::SceneViewMenuTest::TearDown();
    }
    bool Start(int32_t runType)
    {
        if (runType == CSceneView::kRunSteamVR) {
            m_device = std::make_unique<openvr::COpenVR>();
        } else {
            m_device = std::make_unique<COculus>();
        }
        if (!m_device->Init()) {
            ADD_FAILURE() << m_device->GetErrorText();
            return false;
        }
        if (!m_scene.Initialize(&m_window, kWidth, kHeight, runType, 0, 1, 1, 0, m_device.get(),
                                nullptr, 0)) {
            ADD_FAILURE() << text::Cp932ToUtf8(m_scene.GetErrorText());
            return false;
        }
        m_scene.DismissError();  // this program folder has no default field
        m_scene.LoadField(filesystem::FromOsPath(std::string(ORRIMO_PROGRAM_FOLDER) +
                                                 "/UserFile/Field/LightPlane/LightPlane.mqo"),
                          false, true);
        return true;
    }
    bool Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!FrameAfter(1.0 / 90.0)) return false;
        }
        return true;
    }

    std::unique_ptr<IVRDevice> m_device;
};

TEST_F(SceneViewHeadsetTest, EveryFrameSubmitsBothEyesWithTheirFieldsOfView)
{
    CFakeXr runtime(kHeadset);
    ASSERT_TRUE(Start(CSceneView::kRunOculus));
    EXPECT_EQ(m_scene.GetViewWidth(), kEyeWidth);
    EXPECT_EQ(m_scene.GetViewHeight(), kEyeHeight);
    // The headset's eye height raises the camera.
    EXPECT_FLOAT_EQ(m_scene.GetCamera().GetPosition().y, 1.25f);
    ASSERT_TRUE(Frames(6));
    const SFakeXrFrames frames = CFakeXr::GetFrames();
    EXPECT_EQ(frames.waited, 6u);
    EXPECT_EQ(frames.ended, 6u);
    EXPECT_EQ(frames.projected, 6u);
    const float left[2] = {40.0f, 44.0f};
    for (int eye = 0; eye < 2; ++eye) {
        const SFakeXrView& view = frames.views[eye];
        EXPECT_EQ(view.width, kEyeWidth);
        EXPECT_EQ(view.height, kEyeHeight);
        EXPECT_NEAR(view.fovAngles[0], -left[eye] * kRadian, 1e-5f);
        EXPECT_NEAR(view.fovAngles[1], left[1 - eye] * kRadian, 1e-5f);
        EXPECT_NEAR(view.fovAngles[2], 36.0f * kRadian, 1e-5f);
        EXPECT_NEAR(view.fovAngles[3], -38.0f * kRadian, 1e-5f);
        EXPECT_NEAR(view.position[0], eye == 0 ? -0.032f : 0.032f, 1e-5f);
    }
    // Both eyes see the field, each from its own place.
    const SEyeImage eyes[2] = {ReadEye(frames.views[0]), ReadEye(frames.views[1])};
    int differing = 0, lit = 0;
    for (size_t i = 0; i < eyes[0].pixels.size(); i += 4) {
        if (std::abs(eyes[0].pixels[i] - eyes[1].pixels[i]) > 8) ++differing;
        if (eyes[0].pixels[i] + eyes[0].pixels[i + 1] + eyes[0].pixels[i + 2] > 30) ++lit;
    }
    EXPECT_GT(lit, kEyeWidth * kEyeHeight / 2);
    EXPECT_GT(differing, 20);
}

// The window shows the left eye scaled by (1.40625, 2.5) about its centre; without the mirror
// (key M) it is black.
TEST_F(SceneViewHeadsetTest, TheMirrorShowsTheLeftEyeOrBlack)
{
    CFakeXr runtime(kHeadset);
    ASSERT_TRUE(Start(CSceneView::kRunSteamVR));
    ASSERT_TRUE(m_device->GetMirror());
    ASSERT_TRUE(Frames(3));
    const SEyeImage eye = ReadEye(CFakeXr::GetFrames().views[0]);
    const CSurfacePtr window = ReadFrame();
    double total = 0.0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float ndcX = (static_cast<float>(x) + 0.5f) / kWidth * 2.0f - 1.0f;
            const float ndcY = (static_cast<float>(y) + 0.5f) / kHeight * 2.0f - 1.0f;
            const float u = 0.5f + ndcX / 1.40625f * 0.5f, v = 0.5f + ndcY / 2.5f * 0.5f;
            for (int c = 0; c < 3; ++c) {
                total += std::fabs(eye.Channel(u * kEyeWidth, v * kEyeHeight, c) -
                                   window->GetPixelAddress(x, y)[c]);
            }
        }
    }
    EXPECT_LT(total / (kWidth * kHeight * 3), 3.0);

    m_scene.ExecuteKeyCommand('M');
    EXPECT_FALSE(m_device->GetMirror());
    ASSERT_TRUE(Frames(1));
    const CSurfacePtr black = ReadFrame();
    int lit = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto pixel = test::PixelAt(*black, x, y);
            if (pixel[0] + pixel[1] + pixel[2] != 0) ++lit;
        }
    }
    EXPECT_EQ(lit, 0);
}

// The left controller's menu button, pressed and released, opens the menu (Oculus: controller 0's
// button 5), and the same again closes it. The boards face the wearer, who has turned left: the
// first one 0.3 m in front of the head and 0.1 m to its left.
TEST_F(SceneViewHeadsetTest, AScriptedMenuButtonOpensTheMenuBeforeTheHeadAndClosesIt)
{
    // A quarter turn to the left about the vertical, the head 0.1 m right of and 0.2 m above the
    // tracking origin.
    CFakeXr runtime(kHeadset +
                    "head 0.1 0.2 0 0 0.70710678 0 0.70710678\n"
                    "frame 3\nleft menu 1\nframe 5\nleft menu 0\n"
                    "frame 8\nleft menu 1\nframe 10\nleft menu 0\n");
    ASSERT_TRUE(Start(CSceneView::kRunOculus));
    ASSERT_TRUE(Frames(5));
    EXPECT_FALSE(m_scene.IsMenuOpen());
    ASSERT_TRUE(Frames(2));
    ASSERT_TRUE(m_scene.IsMenuOpen());
    // The camera has not turned: the runtime's −z (forward) turned left is −x; right is +z in the
    // renderer's left-handed frame.
    const geometry::SQuaternion cameraRotation = m_scene.GetCamera().GetRotation();
    ASSERT_NEAR(std::fabs(cameraRotation.w), 1.0f, 1e-5f);
    const SMenuFrame& frame = m_scene.GetMainMenu()->GetMenu().GetFrame();
    EXPECT_NEAR(frame.forward.x, -1.0f, 1e-4f);
    EXPECT_NEAR(frame.forward.z, 0.0f, 1e-4f);
    const geometry::SVector3 camera = m_scene.GetCamera().GetPosition();
    EXPECT_NEAR(frame.position.x, camera.x + 0.1f - 0.3f, 1e-4f);
    EXPECT_NEAR(frame.position.y, camera.y + 0.2f, 1e-4f);
    EXPECT_NEAR(frame.position.z, camera.z - 0.1f, 1e-4f);
    ASSERT_TRUE(Frames(5));
    EXPECT_FALSE(m_scene.IsMenuOpen());
}

// A user with only the left controller in hand: the menu button opens the menu, the trigger
// chooses "load a character" and "by file name", the stick (pressed, as the runtime's controller
// is not known to act without it) walks down to Gene and the trigger loads her.
TEST_F(SceneViewHeadsetTest, AScriptedControllerOpensTheMenuAndLoadsAModel)
{
    test::LinkUserFiles(m_folder.GetOsPath());
    CFakeXr runtime(kHeadset +
                    "frame 3\nleft menu 1\nframe 5\nleft menu 0\n"
                    "frame 8\nleft trigger 1\nframe 10\nleft trigger 0\n"
                    "frame 13\nleft trigger 1\nframe 15\nleft trigger 0\n"
                    "frame 40\nleft thumbstick 0 -1\nleft thumbstick_click 1\n"
                    "frame 41\nleft thumbstick 0 0\nleft thumbstick_click 0\n"
                    "frame 45\nleft trigger 1\nframe 47\nleft trigger 0\n");
    ASSERT_TRUE(Start(CSceneView::kRunOculus));
    const CMainMenu& menu = *m_scene.GetMainMenu();
    // Frames up to and including frame `last` of the script; while the menu builds a file list
    // the frames wait for it, as a user waits for the list to appear.
    int32_t frame = 0;
    auto runTo = [&](int32_t last) {
        for (; frame <= last; ++frame) {
            if (menu.IsBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!FrameAfter(1.0 / 90.0)) return false;
        }
        return true;
    };
    ASSERT_TRUE(runTo(6));
    ASSERT_TRUE(m_scene.IsMenuOpen());
    EXPECT_EQ(menu.GetPage(), 1);
    ASSERT_TRUE(runTo(11));
    ASSERT_FALSE(menu.GetMenu().GetLabels().empty());
    EXPECT_EQ(menu.GetMenu().GetLabels().front(), test::Sjis("ファイル名順"));
    ASSERT_TRUE(runTo(39));
    EXPECT_EQ(menu.GetMenu().GetLabels(),
              (std::vector<std::string>{test::Sjis("＜なし＞"), "Gene"}));
    EXPECT_EQ(menu.GetMenu().GetSelected(), 0);
    ASSERT_TRUE(runTo(43));
    EXPECT_EQ(menu.GetMenu().GetSelected(), 1);
    const CCharacter* before = m_scene.GetSelectedCharacter();
    EXPECT_TRUE(before == nullptr || !before->GetModel().IsLoaded());
    ASSERT_TRUE(runTo(48));
    ASSERT_NE(m_scene.GetSelectedCharacter(), nullptr);
    EXPECT_TRUE(m_scene.GetSelectedCharacter()->GetModel().IsLoaded());
    EXPECT_EQ(m_scene.GetSelectedCharacter()->GetModel().GetPath(), test::kGenePath);
    EXPECT_TRUE(m_scene.IsMenuOpen());
}

// With a headset the movement keys go by the wearer's view: forward is where the head looks, and
// turning pivots about the head, which stays where it is in the world.
TEST_F(SceneViewHeadsetTest, KeysMoveAlongTheHeadsViewAndTurnAboutTheHead)
{
    // The head turned a quarter to the left, 0.3 m right of the tracking origin.
    CFakeXr runtime(kHeadset + "head 0.3 0.2 0 0 0.70710678 0 0.70710678\n");
    ASSERT_TRUE(Start(CSceneView::kRunOculus));
    ASSERT_TRUE(Frames(2));
    CCamera& camera = m_scene.GetCamera();
    camera.SetRotation(geometry::SQuaternion{});
    const geometry::SVector3 start = camera.GetPosition();
    // W: along the runtime's −z turned left, −x in the renderer's frame.
    m_keys['W'] = platform::CInputState::kDown;
    ASSERT_TRUE(FrameAfter(0.05));
    m_keys.Clear();
    const geometry::SVector3 moved = camera.GetPosition();
    EXPECT_LT(moved.x - start.x, -1e-3f);
    EXPECT_NEAR(moved.z, start.z, 1e-5f);
    EXPECT_NEAR(moved.y, start.y, 1e-5f);
    // Q: the camera turns about the vertical and the head stays put.
    const geometry::SVector3 headLocal{0.3f, 0.2f, 0.0f};  // renderer frame (z of 0 unchanged)
    auto headInWorld = [&] {
        return geometry::TransformCoord(headLocal, geometry::RotationTranslationMatrix(
                                                       camera.GetRotation(), camera.GetPosition()));
    };
    const geometry::SVector3 headBefore = headInWorld();
    m_keys['Q'] = platform::CInputState::kDown;
    ASSERT_TRUE(FrameAfter(0.05));
    m_keys.Clear();
    EXPECT_LT(std::fabs(camera.GetRotation().w), 0.99999f);
    const geometry::SVector3 headAfter = headInWorld();
    EXPECT_NEAR(headAfter.x, headBefore.x, 1e-4f);
    EXPECT_NEAR(headAfter.y, headBefore.y, 1e-4f);
    EXPECT_NEAR(headAfter.z, headBefore.z, 1e-4f);
    EXPECT_GT(geometry::Length(camera.GetPosition() - moved), 1e-3f);
}

// The session ends while the headset still shows the scene (SteamVR) and while it does not
// (Oculus: the runtime stops showing the session before it ends it).
TEST_F(SceneViewHeadsetTest, TheRuntimeEndingTheSessionEndsTheFrames)
{
    for (int32_t runType : {CSceneView::kRunSteamVR, CSceneView::kRunOculus}) {
        SCOPED_TRACE(runType);
        CFakeXr runtime(kHeadset + "frame 4\nexit\n");
        ASSERT_TRUE(Start(runType));
        int frames = 0;
        while (frames < 20 && FrameAfter(1.0 / 90.0)) ++frames;
        EXPECT_GE(frames, 4);
        EXPECT_LT(frames, 20);
        m_scene.Shutdown();
    }
}

// The runtime offers no device models, so every controller has the empty model name and takes
// that entry. Switching the right hand on rebuilds the list: the left controller's choice made
// since start-up is saved first and both controllers take it from the file, with its user model
// placed at each hand. Shutting down writes the choice again.
TEST_F(SceneViewHeadsetTest, ASwitchedOnControllerRebuildsTheListAndTakesItsChoiceFromTheFile)
{
    const std::string box = test::TestDataInternalPath(
        "unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/"
        "mmd-diffuse-lit-box.pmx");
    filesystem::CreateFolder("Setting");
    const test::CByteImage saved = ControllerSettingImage({{"", 0, ""}}, "", 0.5f);
    ASSERT_TRUE(filesystem::WriteWholeFile(kControllerSettings, saved.Bytes()));
    CFakeXr runtime(
        "size 200 120\nfov 40 44 36 38\nipd 0.064\nhead 0 0 0 0 0 0 1\n"
        "left pose -0.2 -0.3 -0.3 0 0 0 1\nright lost\nframe 4\nright pose 0.2 -0.1 -0.5 0 0 0 "
        "1\n");
    ASSERT_TRUE(Start(CSceneView::kRunSteamVR));
    ASSERT_TRUE(Frames(2));
    vr::CVRControllerManager* controllers = m_scene.GetVRControllers();
    ASSERT_NE(controllers, nullptr);
    ASSERT_EQ(controllers->GetControllers().size(), 1u);
    EXPECT_EQ(controllers->GetController(0)->GetMode(), 0);
    EXPECT_EQ(controllers->GetMaskControllerIndex(), 0);
    EXPECT_FLOAT_EQ(controllers->GetMaskSize(), 0.5f);

    // The menu's choice: a user model for the left controller.
    graph::CGraph& graph = *m_scene.GetGraph();
    vr::CVRController& left = *controllers->GetController(0);
    left.SetMode(vr::CVRController::kModeUserModel, false, graph);
    ASSERT_TRUE(left.LoadUserModel(box, false, 0.079f, {}, graph)) << left.GetErrorText();

    ASSERT_TRUE(Frames(3));
    ASSERT_EQ(controllers->GetControllers().size(), 2u);
    const geometry::SVector3 camera = m_scene.GetCamera().GetPosition();
    for (int32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const vr::CVRController& controller = *controllers->GetController(n);
        EXPECT_EQ(controller.GetMode(), vr::CVRController::kModeUserModel);
        ASSERT_NE(controller.GetUserModel(), nullptr);
        EXPECT_EQ(controller.GetUserModel()->GetPath(), box);
        // The camera has not turned: the hand's place in the tracking space, moved by the camera.
        const geometry::SVector3 hand = m_device->GetControllerPosition(n);
        const geometry::SMatrix4& placement = controller.GetUserModel()->GetPlacement();
        EXPECT_NEAR(placement.m[3][0], camera.x + hand.x, 1e-4f);
        EXPECT_NEAR(placement.m[3][1], camera.y + hand.y, 1e-4f);
        EXPECT_NEAR(placement.m[3][2], camera.z + hand.z, 1e-4f);
    }
    // The two hands are apart: the models follow each its own.
    EXPECT_GT(
        std::fabs(m_device->GetControllerPosition(0).x - m_device->GetControllerPosition(1).x),
        0.3f);

    m_scene.Shutdown();
    std::vector<uint8_t> written;
    ASSERT_TRUE(filesystem::ReadWholeFile(kControllerSettings, written));
    const test::CByteImage expected =
        ControllerSettingImage({{"", 2, box}, {"", 2, box}}, "", 0.5f);
    EXPECT_EQ(written, expected.Bytes());
}

// The runtime offers no models of its own, so each controller is drawn with our shape; when the
// runtime says which kind of controller each hand holds, the list is rebuilt under the kinds'
// names and the file's choice for a kind applies: here the right Touch controller is hidden.
// With Touch controllers in hand the thumbsticks act without being pressed.
TEST_F(SceneViewHeadsetTest, ControllersAreDrawnAndTakeTheChoiceOfTheirKind)
{
    filesystem::CreateFolder("Setting");
    const test::CByteImage saved =
        ControllerSettingImage({{"oculus_touch_controller_right", 0, ""}}, "", 1.0f);
    ASSERT_TRUE(filesystem::WriteWholeFile(kControllerSettings, saved.Bytes()));
    // A symmetric field of view: each eye looks through its image's centre, where the hand on
    // its side holds a controller 0.3 m ahead.
    CFakeXr runtime(
        "size 200 120\nfov 40 40 36 36\nipd 0.064\nhead 0 0 0 0 0 0 1\n"
        "left pose -0.032 0 -0.3 0 0 0 1\nright pose 0.032 0 -0.3 0 0 0 1\n"
        "frame 4\nleft profile /interaction_profiles/oculus/touch_controller\n"
        "right profile /interaction_profiles/oculus/touch_controller\n");
    ASSERT_TRUE(Start(CSceneView::kRunOculus));
    ASSERT_TRUE(Frames(3));
    const vr::CVRControllerManager& controllers = *m_scene.GetVRControllers();
    ASSERT_EQ(controllers.GetControllers().size(), 2u);
    EXPECT_EQ(controllers.GetController(0)->GetRenderModelName(), "");
    EXPECT_TRUE(controllers.IsStickPressNeeded());
    auto centre = [](const SEyeImage& eye) {
        float sum = 0.0f;
        for (int c = 0; c < 3; ++c) sum += eye.Channel(100.0f, 60.0f, c);
        return sum;
    };
    const SFakeXrFrames before = CFakeXr::GetFrames();
    const float leftBefore = centre(ReadEye(before.views[0]));
    const float rightBefore = centre(ReadEye(before.views[1]));

    ASSERT_TRUE(Frames(4));
    ASSERT_EQ(controllers.GetControllers().size(), 2u);
    EXPECT_EQ(controllers.GetController(0)->GetRenderModelName(), "oculus_touch_controller_left");
    EXPECT_EQ(controllers.GetController(1)->GetRenderModelName(), "oculus_touch_controller_right");
    EXPECT_EQ(controllers.GetController(0)->GetMode(), vr::CVRController::kModeRuntimeModel);
    EXPECT_EQ(controllers.GetController(1)->GetMode(), vr::CVRController::kModeHidden);
    EXPECT_FALSE(controllers.IsStickPressNeeded());
    const SFakeXrFrames after = CFakeXr::GetFrames();
    const float leftAfter = centre(ReadEye(after.views[0]));
    const float rightAfter = centre(ReadEye(after.views[1]));
    // Both eyes saw a controller alike; the left one is still there, the right one is gone.
    EXPECT_NEAR(leftBefore, rightBefore, 12.0f);
    EXPECT_NEAR(leftAfter, leftBefore, 6.0f);
    EXPECT_GT(std::fabs(rightAfter - rightBefore), 20.0f);
}

// The controller pages of the menu: the headset's controllers by name; the second one is given
// a model from the accessory folder, the first one is hidden, and the first one becomes the
// camera mask's device.
TEST_F(SceneViewHeadsetTest, TheMenuSetsEachControllersModelAndTheMaskDevice)
{
    namespace fs = std::filesystem;
    const fs::path accessories = fs::path(m_folder.GetOsPath()) / "UserFile" / "Accessory";
    fs::create_directories(accessories);
    fs::create_symlink(test::TestDataPath("unity-mmd-loader/Tests/Fixtures/Assets/GeneratedPmx/"
                                          "mmd-diffuse-lit-box.pmx"),
                       accessories / "box.pmx");
    CFakeXr runtime(kHeadset);
    ASSERT_TRUE(Start(CSceneView::kRunSteamVR));
    ASSERT_TRUE(Frames(2));
    const vr::CVRControllerManager& controllers = *m_scene.GetVRControllers();
    ASSERT_EQ(controllers.GetControllers().size(), 2u);

    OpenMenu();
    Choose("設定");
    Choose("ＶＲコントローラ設定");
    Choose("ＶＲコントローラ個別設定");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"#1", "#2"}));
    Choose("#2");
    Choose("３Ｄモデル");
    ASSERT_EQ(Labels(), (std::vector<std::string>{test::Sjis("＜なし＞"), "box"}));
    Choose("box");
    const vr::CVRController& second = *controllers.GetController(1);
    EXPECT_EQ(second.GetMode(), vr::CVRController::kModeUserModel);
    ASSERT_NE(second.GetUserModel(), nullptr);
    EXPECT_EQ(second.GetUserModel()->GetPath(), "UserFile\\Accessory\\box.pmx");
    EXPECT_EQ(controllers.GetController(0)->GetMode(), vr::CVRController::kModeRuntimeModel);

    OpenMenu();
    Choose("設定");
    Choose("ＶＲコントローラ設定");
    Choose("ＶＲコントローラ個別設定");
    Choose("#1");
    Choose("表示しない");
    EXPECT_FALSE(m_scene.IsMenuOpen());
    EXPECT_EQ(controllers.GetController(0)->GetMode(), vr::CVRController::kModeHidden);
    EXPECT_EQ(controllers.GetController(0)->GetShownModel(), nullptr);

    EXPECT_EQ(controllers.GetMaskControllerIndex(), -1);
    OpenMenu();
    Choose("設定");
    Choose("ＶＲカメラマスク設定");
    EXPECT_EQ(Labels(), (std::vector<std::string>{test::Sjis("使用しない"), "#1", "#2"}));
    Choose("#1");
    EXPECT_EQ(controllers.GetMaskControllerIndex(), 0);
    EXPECT_EQ(Menu().GetMenu().GetItem(1).GetMark(), CMenuItem::kMarkCircle);
    EXPECT_EQ(Menu().GetMenu().GetItem(0).GetMark(), CMenuItem::kMarkEmpty);
    ASSERT_TRUE(Frames(1));
}

// A settings file cut short in its mask is refused whole: both controllers keep the runtime's
// model and the mask stays unset, and the reason is at hand.
TEST_F(SceneViewHeadsetTest, AMalformedControllerSettingsFileLeavesTheDefaults)
{
    filesystem::CreateFolder("Setting");
    const test::CByteImage image = ControllerSettingImage({{"", 0, ""}}, "", 0.5f);
    // Two bytes of the mask size's four.
    ASSERT_TRUE(filesystem::WriteWholeFile(kControllerSettings, image.Cut(2)));
    CFakeXr runtime(kHeadset);
    ASSERT_TRUE(Start(CSceneView::kRunSteamVR));
    ASSERT_TRUE(Frames(2));
    const vr::CVRControllerManager& controllers = *m_scene.GetVRControllers();
    ASSERT_EQ(controllers.GetControllers().size(), 2u);
    for (const auto& controller : controllers.GetControllers()) {
        EXPECT_EQ(controller->GetMode(), vr::CVRController::kModeRuntimeModel);
    }
    EXPECT_EQ(controllers.GetMaskControllerIndex(), -1);
    EXPECT_NE(controllers.GetErrorText().find("mask"), std::string::npos)
        << controllers.GetErrorText();
}

}  // namespace
