// Bare hands tracked by the headset's runtime through the scene view: the test runtime reports
// the joints of a right hand, which appears in the scene where the runtime put it, makes a fist
// and, opened into a pointing finger, fires the fluid.
#include "FakeXr.h"
#include "SceneViewFixture.h"

#include "app/SceneFluid.h"
#include "app/SceneHands.h"
#include "leapmotion/LeapMotion.h"
#include "leapmotion/LeapObject.h"
#include "vr/Oculus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using test::CFakeXr;

// The right hand's palm 5 cm right, 20 cm down and 40 cm ahead of the head (the runtime's −z is
// ahead), a fist for 30 frames of 90 Hz, then pointing.
const std::string kHands =
    "size 200 120\nhead 0 0 0 0 0 0 1\n"
    "right pose 0.05 -0.2 -0.4 0 0 0 1\nright joints fist\n"
    "frame 30\nright joints point\n";

class SceneViewHeadsetHandsTest : public test::SceneViewTest {
protected:
    void TearDown() override
    {
        m_scene.Shutdown();
        test::SceneViewTest::TearDown();
    }

    std::unique_ptr<IVRDevice> m_device;
};

TEST_F(SceneViewHeadsetHandsTest, TheRuntimesHandAppearsMakesAFistAndFlicksTheFluid)
{
    CFakeXr runtime(kHands);
    CConfig config;
    config.fluidEnabled = true;
    config.leapHandAction = CSceneHands::kHandActionFluid;
    ASSERT_TRUE(config.Save(CSceneView::kRunOculus));
    m_device = std::make_unique<COculus>();
    ASSERT_TRUE(m_device->Init()) << m_device->GetErrorText();
    ASSERT_TRUE(m_scene.Initialize(&m_window, test::kWidth, test::kHeight, CSceneView::kRunOculus,
                                   0, 1, 1, 1, m_device.get(), nullptr, 0))
        << text::Cp932ToUtf8(m_scene.GetErrorText());
    m_scene.DismissError();
    ASSERT_TRUE(m_scene.IsLeapMotionConnected());
    const CSceneHands& hands = *m_scene.GetHands();

    for (int frame = 0; frame < 20; ++frame) ASSERT_TRUE(FrameAfter(1.0 / 90.0));
    EXPECT_TRUE(hands.GetObject()->GetHand(false).IsTracked());
    EXPECT_TRUE(hands.GetObject()->GetHand(false).IsFist());
    EXPECT_FALSE(hands.GetObject()->GetHand(true).IsTracked());
    // The head is at the camera, unturned: the palm is there, the runtime's z turned round.
    const geometry::SVector3 expected =
        m_scene.GetCamera().GetPosition() + geometry::SVector3{0.05f, -0.2f, 0.4f};
    const geometry::SVector3 palm = hands.GetMotion().GetHand(false).previousWorldPalm;
    EXPECT_NEAR(palm.x, expected.x, 1e-3f);
    EXPECT_NEAR(palm.y, expected.y, 1e-3f);
    EXPECT_NEAR(palm.z, expected.z, 1e-3f);
    ASSERT_NE(m_scene.GetFluid(), nullptr);
    EXPECT_FALSE(m_scene.GetFluid()->HasParticles());

    for (int frame = 0; frame < 15; ++frame) ASSERT_TRUE(FrameAfter(1.0 / 90.0));
    EXPECT_TRUE(m_scene.GetFluid()->HasParticles());
}

}  // namespace
