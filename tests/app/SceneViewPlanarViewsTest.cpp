// Water and mirrors through the scene view, on a small field written by the test: a floor, a
// red block standing in a pool whose surface is marked as water, and an upright pane marked
// as a mirror. The water from above shows the block's reflection and its submerged part; the
// mirror shows what stands before it.
#include "app/SceneView.h"

#include "ReferenceFrame.h"
#include "SceneViewFixture.h"

#include "app/FramePasses.h"
#include "foundation/TextConvert.h"
#include "graph/RenderTarget.h"
#include "graph/Surface.h"
#include "graph/WaterFilter.h"
#include "recording/PngWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using test::kHeight;
using test::kWidth;

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

struct SQuad {
    int material;
    float corners[4][3];
};

// Materials: 0 floor (grey checks), 1 water, 2 block (red), 3 mirror pane. Each quad is
// written with both windings so that it shows from either side.
std::string PoolDocument()
{
    const SQuad quads[] = {
        {0, {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}},
        {1, {{-3, 0.5f, 0}, {3, 0.5f, 0}, {3, 0.5f, 6}, {-3, 0.5f, 6}}},
        {2, {{-0.5f, 0, 3}, {0.5f, 0, 3}, {0.5f, 1.6f, 3}, {-0.5f, 1.6f, 3}}},
        {2, {{-0.5f, 0, 3}, {-0.5f, 1.6f, 3}, {-0.5f, 1.6f, 3.6f}, {-0.5f, 0, 3.6f}}},
        {3, {{-3, 0, 8}, {3, 0, 8}, {3, 3, 8}, {-3, 3, 8}}},
    };
    std::string vertices, faces;
    int vertexCount = 0, faceCount = 0;
    for (const SQuad& quad : quads) {
        // Each side has vertices of its own: shared ones would sum the two sides' normals to 0.
        for (int side = 0; side < 2; ++side) {
            for (const auto& c : quad.corners) {
                // The reader turns z round.
                vertices += "\t\t" + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                            std::to_string(-c[2]) + "\n";
            }
            const int v = vertexCount;
            const std::string m = " M(" + std::to_string(quad.material) + ")";
            faces += side == 0 ? "\t\t4 V(" + std::to_string(v) + " " + std::to_string(v + 1) +
                                     " " + std::to_string(v + 2) + " " + std::to_string(v + 3) +
                                     ")" + m + " UV(0 0 1 0 1 1 0 1)\n"
                               : "\t\t4 V(" + std::to_string(v + 3) + " " + std::to_string(v + 2) +
                                     " " + std::to_string(v + 1) + " " + std::to_string(v) + ")" +
                                     m + " UV(0 1 1 1 1 0 0 0)\n";
            vertexCount += 4;
            ++faceCount;
        }
    }
    return "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 4 {\n"
           "\t\"Floor\" col(1 1 1 1) dif(0.8) amb(0.6) tex(\"floor.png\")\n"
           "\t\"Pool\" col(1 1 1 1) dif(0.8) amb(0.6)\n"
           "\t\"Block\" col(1 1 1 1) dif(0.8) amb(0.6) tex(\"red.png\")\n"
           "\t\"Pane\" col(1 1 1 1) dif(0.8) amb(0.6)\n}\n"
           "Object \"pool\" {\n\tvertex " +
           std::to_string(vertexCount) + " {\n" + vertices + "\t}\n\tface " +
           std::to_string(faceCount) + " {\n" + faces + "\t}\n}\nEof\n";
}

class SceneViewPlanarViewsTest : public test::SceneViewTest {
protected:
    // The pool field with the given setting lines, loaded into a started scene.
    void Start(const std::string& setting)
    {
        ASSERT_TRUE(Initialize()) << text::Cp932ToUtf8(m_scene.GetErrorText());
        m_scene.DismissError();  // this program folder has no default field
        m_folder.WriteFile("UserFile/Field/Pool/Pool.mqo", PoolDocument());
        m_folder.WriteFile("UserFile/Field/Pool/Pool.setting.txt", setting);
        WriteImage("UserFile/Field/Pool/floor.png", [](int x, int y) {
            const uint8_t grey = ((x / 4 + y / 4) % 2) != 0 ? 200 : 120;
            return std::vector<uint8_t>{grey, grey, grey, 255};
        });
        WriteImage("UserFile/Field/Pool/red.png", [](int, int) {
            return std::vector<uint8_t>{220, 30, 20, 255};
        });
        m_scene.LoadField("UserFile\\Field\\Pool\\Pool.mqo", false, true);
        ASSERT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
    }
    template <typename Colour>
    void WriteImage(const std::string& relative, Colour colour)
    {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const std::vector<uint8_t> pixel = colour(x, y);
                rgba.insert(rgba.end(), pixel.begin(), pixel.end());
            }
        }
        CPngWriter writer;
        ASSERT_TRUE(writer.Write(InternalPath(relative), rgba.data(), 16, 16, 64, true));
    }
    CSurfacePtr RenderAt(const geometry::SVector3& position, float pitchDegrees)
    {
        m_scene.GetCamera().Set(position,
                                geometry::RotationAxis({1, 0, 0}, pitchDegrees * kDegree));
        EXPECT_TRUE(m_scene.RenderFrame(1.0 / 30));
        return ReadFrame();
    }
    const CFramePasses& Passes() { return *m_scene.GetFramePasses(); }
};

int CountReddish(const CSurface& image)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const uint8_t* p = image.GetPixelAddress(x, y);
            count += p[0] > 2 * p[1] + 20 && p[0] > 2 * p[2] + 20;
        }
    }
    return count;
}

CSurfacePtr ReadTarget(graph::CRenderTarget& target)
{
    CSurfacePtr image(new CSurface);
    EXPECT_TRUE(image->Create(target.GetWidth(), target.GetHeight(), 64));
    EXPECT_TRUE(target.ReadBack(*image));
    return image;
}

// Half-float red against green and blue, for the planar targets' RGBA16F pixels.
int CountReddishHalf(const CSurface& image)
{
    auto half = [](uint16_t h) {
        const int exponent = (h >> 10) & 31;
        const float mantissa = static_cast<float>(h & 1023) / 1024.0f;
        return exponent == 0 ? 0.0f : std::ldexp(1.0f + mantissa, exponent - 15);
    };
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const auto* p = reinterpret_cast<const uint16_t*>(image.GetPixelAddress(x, y));
            const float r = half(p[0]), g = half(p[1]), b = half(p[2]);
            count += r > 2 * g + 0.08f && r > 2 * b + 0.08f;
        }
    }
    return count;
}

TEST_F(SceneViewPlanarViewsTest, WaterSeenFromAboveReflectsAndRefracts)
{
    Start("Water = Pool, 0.42, 0.62, 0.91, 0.6;\nWaterHeight = 2.0;\n");
    const CSurfacePtr frame = RenderAt({0.0f, 1.7f, -1.5f}, 25.0f);
    EXPECT_FALSE(Passes().IsViewerInWater());
    // The block stands above and below the surface: its reflection is in the reflection, its
    // foot in the refraction.
    EXPECT_GT(CountReddishHalf(*ReadTarget(*Passes().GetWaterReflectionTarget())), 20);
    EXPECT_GT(CountReddishHalf(*ReadTarget(*Passes().GetWaterRefractionTarget())), 20);
    test::ExpectLikeReferenceFrame(*frame, "PoolFromAbove_160x96");
}

TEST_F(SceneViewPlanarViewsTest, WaterSeenFromBelowGoesThroughTheUnderwaterFilter)
{
    Start("Water = Pool, 0.42, 0.62, 0.91, 0.6;\nWaterHeight = 2.0;\n");
    const CSurfacePtr frame = RenderAt({0.0f, 0.3f, 1.0f}, 10.0f);
    EXPECT_TRUE(Passes().IsViewerInWater());
    test::ExpectLikeReferenceFrame(*frame, "PoolFromBelow_160x96");
}

// The water's phases run round their periods with the scene's time.
TEST_F(SceneViewPlanarViewsTest, WaterPhasesFollowTheSceneTime)
{
    Start("Water = Pool, 0.42, 0.62, 0.91, 0.6;\n");
    ASSERT_TRUE(m_scene.RenderFrame(5.0));
    const CWaterFilter& water = *Passes().GetWaterFilter();
    EXPECT_NEAR(water.GetPhase(0), (5.0 - 3.224) / 3.224, 1e-4);
    EXPECT_NEAR(water.GetPhase(1), (5.0 - 4.286) / 4.286, 1e-4);
    EXPECT_FLOAT_EQ(m_scene.GetRenderParam().waterPhase1, water.GetPhase(0));
}

TEST_F(SceneViewPlanarViewsTest, AFailingPlanarPassEndsTheFrame)
{
    Start("Water = Pool, 0.42, 0.62, 0.91, 0.6;\nMirror = Pane, 1, 1, 1, 1;\n");
    m_scene.GetCamera().Set({0.0f, 1.7f, -1.5f}, geometry::RotationAxis({1, 0, 0}, 10 * kDegree));
    ExpectEachLostTargetEndsTheFrame({{"water reflection", Passes().GetWaterReflectionTarget()},
                                      {"water refraction", Passes().GetWaterRefractionTarget()},
                                      {"mirror reflection", Passes().GetMirrorReflectionTarget()},
                                      {"scene colour", Passes().GetSceneColourTarget()}});
}

TEST_F(SceneViewPlanarViewsTest, MirrorShowsWhatStandsBeforeIt)
{
    Start("Mirror = Pane, 1, 1, 1, 1;\n");
    // The camera between the block and the mirror, facing the mirror: the block shows only in
    // the mirror.
    const CSurfacePtr mirrored = RenderAt({0.0f, 1.0f, 4.6f}, 0.0f);
    EXPECT_GT(CountReddish(*mirrored), 30);
    test::ExpectLikeReferenceFrame(*mirrored, "MirrorPane_160x96");
    Start("");
    EXPECT_EQ(CountReddish(*RenderAt({0.0f, 1.0f, 4.6f}, 0.0f)), 0);
}

}  // namespace
