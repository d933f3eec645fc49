// The particle fluid through the scene view: Z fires a droplet from the head in front of Gene,
// its particles fly as thrown and are drawn as liquid where they are, X clears them; a change
// of the fluid's scale class clears them too.
#include "app/SceneView.h"

#include "SceneViewFixture.h"
#include "TestData.h"

#include "app/Config.h"
#include "app/SceneFluid.h"
#include "fluid/FluidCSView.h"
#include "foundation/TextConvert.h"
#include "graph/Surface.h"
#include "menu/MenuHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using test::kHeight;
using test::kWidth;

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
// One frame steps the fluid by two substeps of 1/480 s.
constexpr float kStepSeconds = 2.0f / 480.0f;

std::string DefaultField()
{
    return filesystem::FromOsPath(std::string(ORRIMO_PROGRAM_FOLDER) +
                                  "/UserFile/Field/LightPlane/LightPlane.mqo");
}

class SceneViewFluidTest : public test::SceneViewTest {
protected:
    // Gene on the default field, seen from 1 m in front at chest height; the fluid switched on
    // with particles of 5 mm, the fewest of them, fired straight ahead.
    void Start()
    {
        CConfig config;
        config.fluidEnabled = true;
        config.fluidScale = 1;
        config.fluidQuality = 3;
        config.fluidEmitPitch = 0.0f;
        ASSERT_TRUE(config.Save(CSceneView::kRunWindow));
        ASSERT_TRUE(Initialize()) << text::Cp932ToUtf8(m_scene.GetErrorText());
        m_scene.DismissError();  // this program folder has no default field
        m_scene.LoadField(DefaultField(), false, true);
        m_scene.AddCharacter(false);
        ASSERT_TRUE(m_scene.LoadCharacterModel(0, test::TestDataInternalPath("gene/Gene_light.pmx"),
                                               false));
        m_scene.GetCamera().Set({0.0f, 1.1f, -1.0f}, geometry::SQuaternion{});
        ASSERT_NE(m_scene.GetFluid(), nullptr);
    }
    fluid::CFluidCSView& Particles() { return m_scene.GetFluid()->GetCSView(); }
    geometry::SVector3 MeanPosition()
    {
        std::vector<fluid::SFluidParticle> particles;
        EXPECT_TRUE(Particles().ReadParticles(particles));
        geometry::SVector3 sum;
        for (const auto& p : particles) sum = sum + p.position;
        return particles.empty() ? sum : sum * (1.0f / static_cast<float>(particles.size()));
    }
    // The pixel a world point is seen at.
    void Project(const geometry::SVector3& point, float& x, float& y)
    {
        const geometry::SVector3 seen =
            geometry::TransformCoord(point, m_scene.GetCamera().GetViewMatrix());
        const geometry::SMatrix4 projection = m_scene.GetProjection().GetMatrix();
        x = (0.5f + 0.5f * seen.x * projection.m[0][0] / seen.z) * kWidth;
        y = (0.5f - 0.5f * seen.y * projection.m[1][1] / seen.z) * kHeight;
    }
};

TEST_F(SceneViewFluidTest, ZFiresLiquidDrawnWhereItFliesAndXClearsIt)
{
    Start();
    if (!m_scene.GetGraph()->HasComputeShader50()) GTEST_SKIP() << "no compute shaders";
    ASSERT_TRUE(m_scene.RenderFrame(1.0 / 60));
    m_scene.ExecuteKeyCommand('Z');
    ASSERT_GT(Particles().GetCount(), 100u);
    const geometry::SVector3 fired = MeanPosition();
    // Fired from 0.1 m below the eye, straight ahead: the droplet starts ahead of the eye.
    EXPECT_NEAR(fired.x, 0.0f, 0.01f);
    EXPECT_NEAR(fired.y, 1.0f, 0.03f);
    EXPECT_GT(fired.z, -1.0f);

    const int frames = 16;
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(m_scene.RenderFrame(1.0 / 60));
    // Thrown at 4 m/s: ahead by speed × time, fallen by g t² ÷ 2, give or take the spread of
    // its particles.
    const float t = frames * kStepSeconds;
    const geometry::SVector3 flown = MeanPosition();
    EXPECT_NEAR(flown.z - fired.z, 4.0f * t, 0.03f);
    EXPECT_NEAR(flown.y - fired.y, -0.5f * 9.8f * t * t, 0.01f);
    const CSurfacePtr withLiquid = ReadFrame();

    m_scene.ExecuteKeyCommand('X');
    EXPECT_EQ(Particles().GetCount(), 0u);
    ASSERT_TRUE(m_scene.RenderFrame(0.0));
    const CSurfacePtr cleared = ReadFrame();

    // The liquid is what differs, and it lies where the particles are seen.
    float expectedX = 0, expectedY = 0;
    Project(flown, expectedX, expectedY);
    int changed = 0;
    double sumX = 0, sumY = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::vector<int> a = test::PixelAt(*withLiquid, x, y);
            const std::vector<int> b = test::PixelAt(*cleared, x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24) {
                ++changed;
                sumX += x;
                sumY += y;
            }
        }
    }
    ASSERT_GT(changed, 20);
    EXPECT_NEAR(sumX / changed, expectedX, 8.0);
    EXPECT_NEAR(sumY / changed, expectedY, 8.0);
}

TEST_F(SceneViewFluidTest, AChangeOfScaleClassClearsTheFluid)
{
    Start();
    if (!m_scene.GetGraph()->HasComputeShader50()) GTEST_SKIP() << "no compute shaders";
    m_scene.ExecuteKeyCommand('Z');
    ASSERT_GT(Particles().GetCount(), 0u);
    ASSERT_TRUE(m_scene.RenderFrame(1.0 / 60));
    m_scene.SetMenuSetting(EMenuSetting::FluidScale, 1.0f);
    EXPECT_EQ(Particles().GetCount(), 0u);
    EXPECT_FLOAT_EQ(m_scene.GetFluid()->GetFluid().GetKernelRadius(), 0.01f);
    // The next droplet is made in the new class.
    m_scene.ExecuteKeyCommand('Z');
    EXPECT_GT(Particles().GetCount(), 0u);
    EXPECT_TRUE(m_scene.RenderFrame(1.0 / 60));
}

}  // namespace
