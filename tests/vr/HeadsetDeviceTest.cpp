// Both headset devices on the test runtime, loaded by the real OpenXR loader, on the shared
// offscreen GL device.
#include "FakeXr.h"
#include "GLFixture.h"

#include "vr/Oculus.h"
#include "vr/OpenVR.h"
#include "vr/RenderModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

using test::CFakeXr;

// Used to turn the field-of-view angles from degrees into radians.
constexpr float kPi = 3.14159265358979f;

// A device initialised on the test runtime with its eye targets, updated `frames` times.
template <class TDevice>
std::unique_ptr<TDevice> StartDevice(graph::CGraph& graph)
{
    auto device = std::make_unique<TDevice>();
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value; a failed start is reported and the test goes on.
    EXPECT_TRUE(device->Init()) << device->GetErrorText();
    EXPECT_TRUE(device->CreateEyeTargets(graph, 64, 64)) << device->GetErrorText();
    return device;
}

// The script's frame n is seen by the (n + 1)-th Update.
void UpdateTo(IVRDevice& device, int frame)
{
    // Runs frame + 1 updates, so UpdateTo(device, 1) calls Update twice. A failed ASSERT returns
    // only from this helper, not from the calling test.
    for (int i = 0; i <= frame; ++i) ASSERT_TRUE(device.Update()) << device.GetErrorText();
}

class HeadsetDeviceTest : public test::CGLFixture {};

TEST_F(HeadsetDeviceTest, WithoutARuntimeInitFailsAndSaysWhy)
{
    // The overwrite flag 1 forces the loader onto a runtime file that does not exist; unsetenv at
    // the end removes the variable so it does not carry over to later tests in this process.
    setenv("XR_RUNTIME_JSON", "/nonexistent/runtime.json", 1);
    COculus oculus;
    openvr::COpenVR openVR;
    EXPECT_FALSE(oculus.Init());
    EXPECT_FALSE(oculus.IsInitialized());
    EXPECT_FALSE(oculus.GetErrorText().empty());
    EXPECT_FALSE(openVR.Init());
    EXPECT_FALSE(openVR.IsInitialized());
    // Update also fails on a device whose Init failed.
    EXPECT_FALSE(openVR.Update());
    EXPECT_FALSE(oculus.CreateEyeTargets(Graph(), 64, 64));
    unsetenv("XR_RUNTIME_JSON");
}

// The Touch controllers' inputs on the twelve logical buttons: one row a frame.
TEST_F(HeadsetDeviceTest, OculusButtonsFollowTheThresholds)
{
    const struct {
        const char* input;
        // Each pair is (controller, button); an empty set means the row presses nothing.
        std::set<std::pair<int, int>> pressed;  // controller, button
    } rows[] = {
        {"left trigger 0.5", {}},
        {"left trigger 0.51", {{0, 4}}},
        {"right trigger 0.51", {{1, 4}}},
        {"right a 1", {{0, 4}}},
        {"right b 1", {{0, 5}}},
        {"left menu 1", {{0, 5}}},
        {"left squeeze 0.6", {{0, 6}}},
        {"right squeeze 0.5", {}},
        {"right squeeze 0.7", {{1, 6}}},
        {"left thumbstick 0.1 -0.1", {}},
        {"left thumbstick 0.11 0", {{0, 7}}},
        {"right thumbstick 0 -0.11", {{1, 7}}},
        {"left x 1", {{0, 8}}},
        {"left y 1", {{0, 9}}},
        {"left thumbstick_click 1", {{0, 10}}},
        {"right thumbstick_click 1", {{0, 11}}},
    };
    // Both hands get a pose before the first frame, so both controllers exist for every row.
    std::string script = "left pose -0.2 1.2 -0.3 0 0 0 1\nright pose 0.2 1.2 -0.3 0 0 0 1\n";
    // Every frame first zeroes all inputs, so a row's expected set holds only what that row turns
    // on. Trigger 0.5 against 0.51, squeeze 0.5 against 0.6, and thumbstick 0.1 against 0.11 test
    // the edges of the thresholds.
    const char* const resets[] = {"left trigger 0",
                                  "right trigger 0",
                                  "right a 0",
                                  "right b 0",
                                  "left menu 0",
                                  "left squeeze 0",
                                  "right squeeze 0",
                                  "left thumbstick 0 0",
                                  "right thumbstick 0 0",
                                  "left x 0",
                                  "left y 0",
                                  "left thumbstick_click 0",
                                  "right thumbstick_click 0"};
    // Rows start at script frame 1; UpdateTo(*device, 0) uses up frame 0, so each Update in the
    // loop below sees the next row.
    int frame = 1;
    for (const auto& row : rows) {
        script += "frame " + std::to_string(frame++) + "\n";
        for (const char* reset : resets) script += std::string(reset) + "\n";
        script += std::string(row.input) + "\n";
    }
    CFakeXr runtime(script);
    auto device = StartDevice<COculus>(Graph());
    UpdateTo(*device, 0);
    for (const auto& row : rows) {
        ASSERT_TRUE(device->Update());
        // Checks every controller from 0 to 2 and every button from 0 to 12, so any press not
        // listed for the row fails.
        for (int controller = 0; controller < 3; ++controller) {
            for (int button = 0; button < 13; ++button) {
                const bool isExpected = row.pressed.count({controller, button}) != 0;
                EXPECT_EQ(device->IsButtonPressed(controller, button), isExpected)
                    << row.input << ": controller " << controller << " button " << button;
            }
        }
    }
    float x = 0.0f, y = 0.0f;
    // Only controller 1 has a stick here; index 2 reports none.
    EXPECT_TRUE(device->GetStick(1, x, y));
    EXPECT_FALSE(device->GetStick(2, x, y));
}

TEST_F(HeadsetDeviceTest, OculusNumbersControllersByHandAndConvertsPoses)
{
    // The quaternion (0, 0.7071068, 0, 0.7071068) is a 90 degree turn about y, and only the right
    // hand is posed.
    CFakeXr runtime("right pose 0.2 1.1 -0.4 0 0.7071068 0 0.7071068\n");
    auto device = StartDevice<COculus>(Graph());
    UpdateTo(*device, 1);
    // The count is 1, yet the right hand is controller 1 and controller 0 is invalid, so Oculus
    // numbers controllers by hand, not by count.
    EXPECT_EQ(device->GetControllerCount(), 1);
    EXPECT_FALSE(device->IsControllerValid(0));
    EXPECT_TRUE(device->IsControllerValid(1));
    // An absent controller reports a zero position and the identity rotation, w = 1.
    const geometry::SVector3 absent = device->GetControllerPosition(0);
    EXPECT_EQ(absent.x, 0.0f);
    EXPECT_EQ(absent.y, 0.0f);
    EXPECT_EQ(absent.z, 0.0f);
    EXPECT_EQ(device->GetControllerRotation(0).w, 1.0f);
    // Right-handed (x, y, z) → (x, y, −z); quaternion (x, y, z, w) → (x, y, −z, −w).
    const geometry::SVector3 position = device->GetControllerPosition(1);
    EXPECT_NEAR(position.x, 0.2f, 1e-5f);
    EXPECT_NEAR(position.y, 1.1f, 1e-5f);
    // The runtime's z of -0.4 becomes 0.4 under the conversion given above.
    EXPECT_NEAR(position.z, 0.4f, 1e-5f);
    const geometry::SQuaternion rotation = device->GetControllerRotation(1);
    EXPECT_NEAR(rotation.y, 0.7071068f, 1e-5f);
    // y keeps its sign while w flips from 0.7071068 to -0.7071068, as the quaternion conversion
    // says.
    EXPECT_NEAR(rotation.w, -0.7071068f, 1e-5f);
    EXPECT_FLOAT_EQ(device->GetEyeHeight(), 1.25f);
    EXPECT_FALSE(device->IsTracker(1));
    // The runtime has not said which controller the hand holds: our shape, without a name.
    const openvr::CRenderModel* model = device->GetControllerRenderModel(1);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetModelName(), "");
    EXPECT_GT(model->GetIndexCount(), 0u);
}

TEST_F(HeadsetDeviceTest, OpenVRNumbersValidControllersInDeviceOrderAndReadsTheButtonTable)
{
    CFakeXr runtime(
        "right pose 0.2 1.1 -0.4 0 0 0 1\n"
        "frame 2\nright thumbstick -0.6 0.2\n"
        "frame 3\nright thumbstick_click 1\n"
        "frame 4\nright thumbstick 0.2 0.7\nright trigger 0.8\n"
        "frame 5\nright thumbstick_click 0\nright trigger 0\nright b 1\n"
        "right squeeze 0.9\n"
        "frame 6\nleft pose -0.2 1.1 -0.4 0 0 0 1\n");
    auto device = StartDevice<openvr::COpenVR>(Graph());
    // Indexed by script frame. Inputs carry over between frames here: the click from frame 3 is
    // still pressed in frame 4, and frame 6 changes no buttons, so it repeats frame 5's {5, 6}.
    const std::set<int> expected[] = {
        {}, {}, {}, {0, 7}, {2, 4, 7}, {5, 6}, {5, 6},
    };
    for (int frame = 0; frame <= 6; ++frame) {
        ASSERT_TRUE(device->Update());
        if (frame == 0) continue;  // not focused yet
        // Until frame 6 only the right hand is tracked, and it is controller 0.
        const int right = frame < 6 ? 0 : 1;
        EXPECT_EQ(device->GetControllerCount(), frame < 6 ? 1 : 2);
        for (int button = 0; button < 9; ++button) {
            EXPECT_EQ(device->IsButtonPressed(right, button), expected[frame].count(button) != 0)
                << "frame " << frame << " button " << button;
        }
        // Controller 2 never reports a press, even when only one or two controllers exist.
        EXPECT_FALSE(device->IsButtonPressed(2, 4));
    }
    // Once the left hand appears in frame 6 it becomes controller 0 and the right hand moves to 1.
    EXPECT_NEAR(device->GetControllerPosition(0).x, -0.2f, 1e-5f);
    EXPECT_NEAR(device->GetControllerPosition(1).x, 0.2f, 1e-5f);
    EXPECT_FALSE(device->IsTracker(0));
    // OpenVR reports an eye height of 0, where the Oculus test above expects 1.25.
    EXPECT_FLOAT_EQ(device->GetEyeHeight(), 0.0f);
}

TEST_F(HeadsetDeviceTest, NoControllersGiveNoPositions)
{
    // The script poses only the head, so the runtime offers no controllers.
    CFakeXr runtime("head 0 1.6 0 0 0 0 1\n");
    auto device = StartDevice<openvr::COpenVR>(Graph());
    UpdateTo(*device, 1);
    EXPECT_EQ(device->GetControllerCount(), 0);
    // Controller 0 does not exist, yet reading it still gives a zero position and an identity
    // rotation instead of failing.
    EXPECT_EQ(device->GetControllerPosition(0).y, 0.0f);
    EXPECT_EQ(device->GetControllerRotation(0).w, 1.0f);
    EXPECT_FALSE(device->IsButtonPressed(0, 4));
}

// The projection maps the field of view's edges onto the edges of the view, left-handed, depth
// 0 at the near plane and 1 at the far one.
TEST_F(HeadsetDeviceTest, ProjectionsComeFromEachEyesFieldOfView)
{
    // The test reads the four numbers as the left, right, up and down angles in degrees, and turns
    // them into tangents below.
    CFakeXr runtime("fov 40 50 30 35\n");
    const float left = std::tan(40.0f * kPi / 180.0f), right = std::tan(50.0f * kPi / 180.0f);
    const float up = std::tan(30.0f * kPi / 180.0f), down = std::tan(35.0f * kPi / 180.0f);
    auto oculus = StartDevice<COculus>(Graph());
    UpdateTo(*oculus, 0);
    // Multiplies a row vector by the matrix (v[r] * m[r][c]) and then divides by w. The
    // expectations below therefore assume the row-vector convention.
    auto project = [](const geometry::SMatrix4& m, float x, float y, float z) {
        const float v[4] = {x, y, z, 1.0f};
        float out[4] = {};
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) out[c] += v[r] * m.m[r][c];
        }
        return geometry::SVector3{out[0] / out[3], out[1] / out[3], out[2] / out[3]};
    };
    const float nearPlane = 0.1f, farPlane = 100.0f;
    // The right eye's field of view is the left one's mirrored.
    const struct {
        int eye;
        float toLeft, toRight;
    } eyes[] = {{0, left, right}, {1, right, left}};
    for (const auto& e : eyes) {
        const geometry::SMatrix4 m = oculus->GetProjection(e.eye, nearPlane, farPlane);
        // At depth 2 the right edge lies at x = 2 · tan(right); for eye 0, tan(50°) ≈ 1.1918 gives
        // x ≈ 2.3835, which must project to 1.
        EXPECT_NEAR(project(m, e.toRight * 2.0f, 0.0f, 2.0f).x, 1.0f, 1e-4f) << e.eye;
        EXPECT_NEAR(project(m, -e.toLeft * 2.0f, 0.0f, 2.0f).x, -1.0f, 1e-4f) << e.eye;
        EXPECT_NEAR(project(m, 0.0f, up * 3.0f, 3.0f).y, 1.0f, 1e-4f) << e.eye;
        EXPECT_NEAR(project(m, 0.0f, -down * 3.0f, 3.0f).y, -1.0f, 1e-4f) << e.eye;
        EXPECT_NEAR(project(m, 0.0f, 0.0f, nearPlane).z, 0.0f, 1e-4f) << e.eye;
        EXPECT_NEAR(project(m, 0.0f, 0.0f, farPlane).z, 1.0f, 1e-4f) << e.eye;
    }
}

// The eyes sit half the eye distance to each side of the head in head space, however the head
// is turned; the head's position and turn are converted into the renderer's frame.
TEST_F(HeadsetDeviceTest, EyesSitBesideTheTurnedHead)
{
    // Turned 90° to the left (about +y, right-handed), standing at (0.5, 1.6, −1).
    CFakeXr runtime("ipd 0.064\nhead 0.5 1.6 -1 0 0.7071068 0 0.7071068\n");
    // Both device types run the same checks, each on a fresh device started on the same runtime
    // object.
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "Oculus" : "OpenVR");
        std::unique_ptr<IVRDevice> device;
        if (kind == 0) {
            device = StartDevice<COculus>(Graph());
        } else {
            device = StartDevice<openvr::COpenVR>(Graph());
        }
        UpdateTo(*device, 1);
        const geometry::SVector3 head = device->GetHeadPosition();
        EXPECT_NEAR(head.x, 0.5f, 1e-5f);
        // The runtime's z of -1 becomes 1 in the renderer's frame.
        EXPECT_NEAR(head.z, 1.0f, 1e-5f);
        for (int eye = 0; eye < 2; ++eye) {
            // The eye's place relative to the head, turned back into head space.
            const geometry::SQuaternion turn = device->GetHeadRotation(0);
            // Rotating the eye-minus-head vector by the conjugate of the head turn undoes the
            // turn. This leaves the offset in head space, where it should be ±0.032, half of the
            // 0.064 eye distance.
            const geometry::SVector3 offset = geometry::TransformNormal(
                device->GetEyePosition(eye, {}) - head,
                geometry::RotationMatrix({-turn.x, -turn.y, -turn.z, turn.w}));
            EXPECT_NEAR(offset.x, eye == 0 ? -0.032f : 0.032f, 1e-5f);
            EXPECT_NEAR(offset.y, 0.0f, 1e-5f);
            EXPECT_NEAR(offset.z, 0.0f, 1e-5f);
        }
        // Facing −x in the runtime's frame, the left hand side is +z there (z −1 + 0.032), so
        // 0.968 here.
        EXPECT_NEAR(device->GetEyePosition(0, {}).z, 0.968f, 1e-5f);
        // The eye offset lies entirely along z when the head faces -x, so the eye's x stays at the
        // head's 0.5.
        EXPECT_NEAR(device->GetEyePosition(0, {}).x, 0.5f, 1e-5f);
    }
}

TEST_F(HeadsetDeviceTest, RecentringMakesTheHeadsPlaceAndFacingTheOrigin)
{
    CFakeXr runtime("head 0.5 1.6 -1 0 0.7071068 0 0.7071068\n");
    auto device = StartDevice<openvr::COpenVR>(Graph());
    UpdateTo(*device, 1);
    // Recentring takes effect on the next Update, which is why one is called before the head is
    // read.
    ASSERT_TRUE(device->RecenterTracking());
    ASSERT_TRUE(device->Update());
    const geometry::SVector3 head = device->GetHeadPosition();
    EXPECT_NEAR(head.x, 0.0f, 1e-5f);
    EXPECT_NEAR(head.y, 1.6f, 1e-5f);
    EXPECT_NEAR(head.z, 0.0f, 1e-5f);
    const geometry::SQuaternion turn = device->GetHeadRotation(0);
    // Checked with fabs because q and -q are the same rotation; either sign of w means no turn.
    EXPECT_NEAR(std::fabs(turn.w), 1.0f, 1e-5f);
    // Recentring again where the head already is changes nothing.
    ASSERT_TRUE(device->RecenterTracking());
    ASSERT_TRUE(device->Update());
    EXPECT_NEAR(device->GetHeadPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(device->GetHeadPosition().z, 0.0f, 1e-5f);
}

TEST_F(HeadsetDeviceTest, TheRuntimeAskingToExitEndsTheFrames)
{
    CFakeXr runtime("frame 3\nexit\n");
    auto device = StartDevice<COculus>(Graph());
    int frames = 0;
    while (device->Update() && frames < 20) ++frames;
    EXPECT_GE(frames, 3);
    // At least 3 updates succeed before the exit scripted at frame 3, and the loop must stop well
    // before its bound of 20.
    EXPECT_LT(frames, 20);
}

TEST_F(HeadsetDeviceTest, OculusPerformanceDisplayCyclesThroughEightModes)
{
    COculus device;
    // Nine calls go once around the eight modes: modes 1 to 7, then 0, then 1 again, which shows
    // the cycle wraps.
    int modes[9] = {};
    for (int& mode : modes) {
        device.CyclePerformanceHud();
        mode = device.GetPerformanceHudMode();
    }
    const int expected[9] = {1, 2, 3, 4, 5, 6, 7, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(modes[i], expected[i]);
}

}  // namespace
