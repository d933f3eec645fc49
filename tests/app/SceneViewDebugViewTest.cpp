// The debug views through the scene view: Gene in front of the camera with her bone lines or
// her rigid bodies shown, compared with reference frames; the views off until switched on and
// the frame as before once they are off again; the bone lines following a posed arm.
//
// ORRIMO_RECORD_REFERENCE_FRAMES=1 writes the reference frames instead of comparing (the test
// is then skipped); look at them before committing them.
#include "app/SceneView.h"

#include "ImageDifference.h"
#include "ProgramFolder.h"
#include "ReferenceFrame.h"
#include "TestData.h"

#include "character/Character.h"
#include "foundation/TextConvert.h"
#include "graph/Graph.h"
#include "graph/Surface.h"
#include "model/BoneObject.h"
#include "model/PolyObject.h"
#include "platform/WindowImp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 192;

class CDebugViewWindow : public platform::CWindowImp {
public:
    CDebugViewWindow()
    {
        m_className = "SceneViewDebugViewTest";
        m_title = "SceneViewDebugViewTest";
        m_width = kWidth;
        m_height = kHeight;
    }
};

class SceneViewDebugViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.CreateWindowImp());
        m_scene.SetSoundLoopback(48000);
        m_scene.GetFrameClock().SetManual(true);
        ASSERT_TRUE(m_scene.Initialize(&m_window, kWidth, kHeight, CSceneView::kRunWindow, 0, 1, 1,
                                       0, nullptr, nullptr, 0))
            << text::Cp932ToUtf8(m_scene.GetErrorText());
        m_scene.LoadField("", false, true);
        m_scene.DismissError();  // this program folder has no default field
        // Gene's whole height, 2.3 m in front of her.
        m_scene.GetCamera().SetPosition({0.0f, 0.85f, -2.3f});
        ASSERT_TRUE(m_scene.LoadCharacterModel(0, test::TestDataInternalPath("gene/Gene_light.pmx"),
                                               false));
        ASSERT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
    }
    void TearDown() override
    {
        m_scene.Shutdown();
        m_window.DestroyWindowImp();
    }

    CSurfacePtr RenderFrame()
    {
        EXPECT_TRUE(m_scene.RenderFrame(0.0));
        CSurfacePtr image(new CSurface);
        EXPECT_TRUE(image->Create(kWidth, kHeight, 32));
        EXPECT_TRUE(m_scene.GetGraph()->ReadBackBuffer(*image));
        return image;
    }

    CPolyObject& Gene() { return m_scene.GetSelectedCharacter()->GetModel(); }

    // The pixel a point of Gene's model space lands on.
    void Project(const geometry::SVector3& point, int& x, int& y)
    {
        const geometry::SVector3 world = geometry::TransformCoord(point, Gene().GetWorldMatrix());
        const geometry::SMatrix4 viewProjection = geometry::Multiply(
            m_scene.GetCamera().GetViewMatrix(), m_scene.GetProjection().GetMatrix());
        const geometry::SVector3 ndc = geometry::TransformCoord(world, viewProjection);
        x = static_cast<int>(std::floor((ndc.x + 1) * 0.5f * kWidth));
        y = static_cast<int>(std::floor((1 - ndc.y) * 0.5f * kHeight));
    }

    void ExpectLikeReference(const CSurface& frame, const std::string& name)
    {
        test::ExpectLikeReferenceFrame(frame, name);
    }

    test::CProgramFolder m_folder;
    CDebugViewWindow m_window;
    CSceneView m_scene;
};

bool IsSameFrame(const CSurface& a, const CSurface& b)
{
    for (int y = 0; y < kHeight; ++y) {
        if (std::memcmp(a.GetPixelAddress(0, y), b.GetPixelAddress(0, y), kWidth * 4) != 0) {
            return false;
        }
    }
    return true;
}

// Whether a pixel within one of (x, y) shows the opaque colour (RGB 0…1, ±1 per channel).
bool HasColourNear(const CSurface& image, int x, int y, const float colour[4])
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
            const uint8_t* p = image.GetPixelAddress(px, py);
            bool isSame = true;
            for (int c = 0; c < 3; ++c) {
                isSame = isSame && std::abs(p[c] - std::lround(colour[c] * 255)) <= 1;
            }
            if (isSame) return true;
        }
    }
    return false;
}

TEST_F(SceneViewDebugViewTest, GeneWithHerBonesShownLooksLikeTheReference)
{
    m_scene.SetBoneViewOn(true);
    ExpectLikeReference(*RenderFrame(), "GeneBones_128x192");
}

TEST_F(SceneViewDebugViewTest, GeneWithHerRigidBodiesShownLooksLikeTheReference)
{
    m_scene.SetRigidBodyViewOn(true);
    ExpectLikeReference(*RenderFrame(), "GeneRigidBodies_128x192");
}

// Every view starts off; each one switched on changes the frame, and with all of them off
// again the frame is the one drawn before, to the byte.
TEST_F(SceneViewDebugViewTest, ViewsAreOffUntilSwitchedOnAndLeaveNoTraceWhenOff)
{
    const SDebugViewSwitches& views = m_scene.GetDebugViews();
    EXPECT_FALSE(views.IsAnyOn());
    const CSurfacePtr plain = RenderFrame();

    struct SCase {
        const char* name;
        std::function<void(bool)> set;
        int least;  // pixels the view changes at the least
    };
    const SCase cases[] = {
        {"bones", [this](bool on) { m_scene.SetBoneViewOn(on); }, 200},
        {"rigid bodies", [this](bool on) { m_scene.SetRigidBodyViewOn(on); }, 400},
        {"joints", [this](bool on) { m_scene.SetJointViewOn(on); }, 10},
        {"marker", [this](bool on) { m_scene.SetMarkerOn(on); }, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(true);
        EXPECT_TRUE(views.IsAnyOn());
        EXPECT_GE(test::CountDifferentPixels(*plain, *RenderFrame()), c.least);
        c.set(false);
        EXPECT_FALSE(views.IsAnyOn());
        EXPECT_TRUE(IsSameFrame(*plain, *RenderFrame()));
    }
}

// The bone line of the left upper arm runs from the shoulder joint to the elbow wherever the
// skeleton has them: turned by 60 degrees at the shoulder, the line leaves its old place and
// is drawn at the new one.
TEST_F(SceneViewDebugViewTest, BoneLinesFollowThePosedSkeleton)
{
    m_scene.SetBoneViewOn(true);
    const CPolySkeleton& skeleton = Gene().GetSkeleton();
    CPolyBone* arm = skeleton.FindBone(text::Utf8ToCp932("左腕"));
    const CPolyBone* elbow = skeleton.FindBone(text::Utf8ToCp932("左ひじ"));
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(elbow, nullptr);
    auto armMiddle = [&](int& x, int& y) {
        Project((arm->GetWorldPosition() + elbow->GetWorldPosition()) * 0.5f, x, y);
    };

    CSurfacePtr before = RenderFrame();
    int x0 = 0, y0 = 0;
    armMiddle(x0, y0);
    EXPECT_TRUE(HasColourNear(*before, x0, y0, CBoneObject::kColour)) << x0 << ", " << y0;

    arm->localRotation = geometry::RotationAxis({0, 0, 1}, std::numbers::pi_v<float> / 3);
    arm->isPoseLocked = 1;
    CSurfacePtr posed = RenderFrame();
    int x1 = 0, y1 = 0;
    armMiddle(x1, y1);
    ASSERT_GT(std::abs(x1 - x0) + std::abs(y1 - y0), 6) << "the pose did not move the arm";
    EXPECT_TRUE(HasColourNear(*posed, x1, y1, CBoneObject::kColour)) << x1 << ", " << y1;
    EXPECT_FALSE(HasColourNear(*posed, x0, y0, CBoneObject::kColour)) << x0 << ", " << y0;
}

}  // namespace
