// The views of a frame through the scene view: a headset's two eyes, each the window's view
// seen from the eye's place, and the holographic display's 45 tiles composed into the window.
#include "app/SceneView.h"

#include "FixedEyesDevice.h"
#include "ImageDifference.h"
#include "SceneViewFixture.h"
#include "TestData.h"

#include "app/FramePasses.h"
#include "foundation/TextConvert.h"
#include "graph/RenderTarget.h"
#include "graph/Surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using test::kHeight;
using test::kWidth;

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
const geometry::SVector3 kCameraPosition{0.3f, 1.1f, -2.2f};

std::string DefaultField()
{
    return filesystem::FromOsPath(std::string(ORRIMO_PROGRAM_FOLDER) +
                                  "/UserFile/Field/LightPlane/LightPlane.mqo");
}

geometry::SQuaternion CameraTurn()
{
    return geometry::RotationAxis({0, 1, 0}, -20 * kDegree);
}

class SceneViewViewsTest : public test::SceneViewTest {
protected:
    void TearDown() override
    {
        // The device's eye images go before the graphics device they were made on.
        m_device.Release();
        m_scene.Shutdown();
        test::SceneViewTest::TearDown();
    }
    bool Start(int32_t runType, IVRDevice* device)
    {
        if (!m_scene.Initialize(&m_window, kWidth, kHeight, runType, 0, 1, 1, 0, device, nullptr,
                                0)) {
            ADD_FAILURE() << text::Cp932ToUtf8(m_scene.GetErrorText());
            return false;
        }
        m_scene.DismissError();  // this program folder has no default field
        m_scene.LoadField(DefaultField(), false, true);
        m_scene.AddCharacter(false);
        m_scene.LoadCharacterModel(0, test::TestDataInternalPath("gene/Gene_light.pmx"), false);
        EXPECT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
        return true;
    }
    CSurfacePtr ReadTarget(graph::CRenderTarget& target)
    {
        CSurfacePtr image(new CSurface);
        EXPECT_TRUE(image->Create(target.GetWidth(), target.GetHeight(), 32));
        EXPECT_TRUE(target.ReadBack(*image));
        return image;
    }

    test::CFixedEyesDevice m_device{kWidth, kHeight};
};

// Each eye sees what the window shows from a camera moved to that eye: half the eye distance
// along the camera's own side axis.
TEST_F(SceneViewViewsTest, EachEyeSeesTheWindowViewFromItsOwnPlace)
{
    ASSERT_TRUE(m_device.Init());
    ASSERT_TRUE(Start(CSceneView::kRunSteamVR, &m_device));
    m_scene.GetCamera().Set(kCameraPosition, CameraTurn());
    ASSERT_TRUE(m_scene.RenderFrame(0.0));
    const CSurfacePtr eyes[2] = {ReadTarget(*m_device.GetEye(0)), ReadTarget(*m_device.GetEye(1))};
    const test::SImageDifference between = test::CompareImages(*eyes[0], *eyes[1]);
    EXPECT_GT(between.farPixels, 20);
    m_device.Release();
    m_scene.Shutdown();

    const geometry::SVector3 side =
        geometry::TransformNormal({1, 0, 0}, geometry::RotationMatrix(CameraTurn()));
    for (int eye = 0; eye < 2; ++eye) {
        SCOPED_TRACE(eye);
        ASSERT_TRUE(Start(CSceneView::kRunWindow, nullptr));
        const float along = eye == 0 ? -test::CFixedEyesDevice::kHalfEyeDistance
                                     : test::CFixedEyesDevice::kHalfEyeDistance;
        m_scene.GetCamera().Set(kCameraPosition + side * along, CameraTurn());
        ASSERT_TRUE(m_scene.RenderFrame(0.0));
        const test::SImageDifference difference = test::CompareImages(*ReadFrame(), *eyes[eye]);
        EXPECT_TRUE(test::IsLikeReference(difference))
            << difference.farPixels << " pixels far, mean " << difference.meanDifference;
        m_scene.Shutdown();
    }
}

// Run type 3 draws the same view into each of the 5 × 9 tiles of the atlas and lays the atlas
// over the whole window.
TEST_F(SceneViewViewsTest, HolographicDisplayFillsEveryTileAndShowsTheAtlas)
{
    ASSERT_TRUE(Start(CSceneView::kRunLookingGlass, nullptr));
    int32_t tileWidth = 0, tileHeight = 0;
    CFramePasses::GetTileSize(tileWidth, tileHeight);
    EXPECT_EQ(tileWidth, 4096 / 5);
    EXPECT_EQ(tileHeight, 4096 / 9);
    EXPECT_EQ(m_scene.GetViewWidth(), tileWidth);
    EXPECT_EQ(m_scene.GetViewHeight(), tileHeight);
    m_scene.GetCamera().Set(kCameraPosition, CameraTurn());
    ASSERT_TRUE(m_scene.RenderFrame(0.0));
    graph::CRenderTarget* atlas = m_scene.GetFramePasses()->GetTileAtlas();
    ASSERT_NE(atlas, nullptr);
    const CSurfacePtr tiles = ReadTarget(*atlas);
    const CSurfacePtr window = ReadFrame();
    // A few points of each tile, against the same points of tile 0.
    const int points[][2] = {{tileWidth / 2, tileHeight / 2},
                             {tileWidth / 5, tileHeight / 4},
                             {tileWidth * 4 / 5, tileHeight * 3 / 4}};
    for (int tile = 0; tile < 45; ++tile) {
        const int left = tile % 5 * tileWidth;
        const int top = tile / 5 * tileHeight;
        for (const auto& point : points) {
            EXPECT_EQ(test::PixelAt(*tiles, left + point[0], top + point[1]),
                      test::PixelAt(*tiles, point[0], point[1]))
                << "tile " << tile;
        }
        // The window shows the atlas scaled down: the tile's middle is where the atlas has it.
        const int x = (left + tileWidth / 2) * kWidth / 4096;
        const int y = (top + tileHeight / 2) * kHeight / 4096;
        const std::vector<int> shown = test::PixelAt(*window, x, y);
        const std::vector<int> stored = test::PixelAt(*tiles, x * 4096 / kWidth + 4096 / kWidth / 2,
                                                      y * 4096 / kHeight + 4096 / kHeight / 2);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[c], stored[c], 40) << "tile " << tile;
    }
}

}  // namespace
