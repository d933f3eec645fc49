// The frame's passes through the scene view: Gene on the default field with shadows off, on
// and "all" and with ambient occlusion, against reference frames; each render switch changes
// the picture; the shadow map's size levels; a scene with nothing to shadow.
#include "app/SceneView.h"

#include "ImageDifference.h"
#include "ProgramFolder.h"
#include "ReferenceFrame.h"
#include "SceneViewFixture.h"
#include "TestData.h"

#include "app/Config.h"
#include "app/FramePasses.h"
#include "character/Character.h"
#include "foundation/TextConvert.h"
#include "graph/RenderTarget.h"
#include "graph/Surface.h"
#include "scenefile/SceneFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>

namespace {

using test::kHeight;
using test::kWidth;

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

std::string DefaultField()
{
    return filesystem::FromOsPath(std::string(ORRIMO_PROGRAM_FOLDER) +
                                  "/UserFile/Field/LightPlane/LightPlane.mqo");
}

class SceneViewFramePassesTest : public test::SceneViewTest {
protected:
    // Writes the configuration the scene reads at start-up, then starts the scene with Gene on
    // the default field, seen from the front and a little above.
    void Start(const std::function<void(CConfig&)>& configure, bool withGene = true)
    {
        CConfig config;
        configure(config);
        ASSERT_TRUE(config.Save(CSceneView::kRunWindow));
        ASSERT_TRUE(Initialize()) << text::Cp932ToUtf8(m_scene.GetErrorText());
        m_scene.DismissError();  // this program folder has no default field
        m_scene.LoadField(DefaultField(), false, true);
        ASSERT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
        m_scene.GetCamera().Set(
            {0.6f, 1.3f, -2.4f},
            geometry::Multiply(geometry::RotationAxis({1, 0, 0}, 14 * kDegree),
                               geometry::RotationAxis({0, 1, 0}, -12 * kDegree)));
        if (!withGene) return;
        m_scene.AddCharacter(false);
        ASSERT_TRUE(m_scene.LoadCharacterModel(0, test::TestDataInternalPath("gene/Gene_light.pmx"),
                                               false));
        ASSERT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
    }
    CSurfacePtr Render()
    {
        EXPECT_TRUE(m_scene.RenderFrame(0.0));
        return ReadFrame();
    }
    const CFramePasses& Passes() { return *m_scene.GetFramePasses(); }
};

TEST_F(SceneViewFramePassesTest, ShadowModesLookLikeTheirReferences)
{
    Start([](CConfig&) {});
    const struct {
        uint32_t mode;
        const char* reference;
        bool isMapDrawn;
    } cases[] = {
        {SSceneFile::kShadowOff, "GeneShadowOff_160x96", false},
        {SSceneFile::kShadowOn, "GeneShadowOn_160x96", true},
        {SSceneFile::kShadowAll, "GeneShadowAll_160x96", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        m_scene.SetShadowMode(c.mode);
        EXPECT_EQ(m_scene.GetSelectedCharacter()->HasShadowFlag(),
                  c.mode == SSceneFile::kShadowAll);
        const CSurfacePtr frame = Render();
        EXPECT_EQ(Passes().IsShadowMapDrawn(), c.isMapDrawn);
        test::ExpectLikeReferenceFrame(*frame, c.reference);
    }
}

TEST_F(SceneViewFramePassesTest, AmbientOcclusionLooksLikeItsReference)
{
    Start([](CConfig& config) { config.ambientOcclusion = true; });
    test::ExpectLikeReferenceFrame(*Render(), "GeneAmbientOcclusion_160x96");
}

// Each switch of the render settings changes what it names: the shadow darkens Gene, the
// occlusion darkens creases, the scattering and tone mapping change every lit colour.
TEST_F(SceneViewFramePassesTest, EverySwitchChangesThePicture)
{
    Start([](CConfig&) {});
    CRenderParam& render = m_scene.GetRenderParam();
    const CSurfacePtr all = Render();
    const struct {
        const char* name;
        std::function<void(bool)> set;
        int least;  // pixels that change at the least
    } cases[] = {
        {"shadows", [&](bool on) { m_scene.SetShadowMode(on ? 1 : 0); }, 20},
        {"light scattering", [&](bool on) { render.lightScatteringOn = on; }, 50},
        {"tone mapping", [&](bool on) { render.toneMappingOn = on; }, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(false);
        const CSurfacePtr off = Render();
        EXPECT_GE(test::CountDifferentPixels(*all, *off, 2), c.least);
        c.set(true);
        EXPECT_EQ(test::CountDifferentPixels(*all, *Render(), 0), 0);
    }
}

TEST_F(SceneViewFramePassesTest, AmbientOcclusionDarkensWithoutLightening)
{
    Start([](CConfig& config) { config.ambientOcclusion = false; });
    const CSurfacePtr plain = Render();
    m_scene.Shutdown();
    Start([](CConfig& config) { config.ambientOcclusion = true; });
    const CSurfacePtr occluded = Render();
    int darker = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = plain->GetPixelAddress(x, y);
            const uint8_t* q = occluded->GetPixelAddress(x, y);
            for (int c = 0; c < 3; ++c) EXPECT_LE(q[c], p[c] + 1) << x << ", " << y;
            darker += q[0] + 2 < p[0];
        }
    }
    EXPECT_GE(darker, 20);
}

TEST_F(SceneViewFramePassesTest, AFailingPassEndsTheFrame)
{
    Start([](CConfig& config) { config.ambientOcclusion = true; });
    m_scene.SetShadowMode(SSceneFile::kShadowOn);
    ExpectEachLostTargetEndsTheFrame({{"shadow map", Passes().GetShadowMap()},
                                      {"shadow blur", Passes().GetShadowBlurTarget()},
                                      {"normals and depths", Passes().GetNormalDepthTarget()}});
}

// Timing sums each pass that ran over the frames since it was switched on; passes that did not
// run (no water on this field) add nothing.
TEST_F(SceneViewFramePassesTest, PassTimesSumThePassesThatRan)
{
    Start([](CConfig& config) { config.ambientOcclusion = true; });
    m_scene.SetShadowMode(SSceneFile::kShadowOn);
    ASSERT_TRUE(m_scene.RenderFrame(0.0));
    CFramePasses& passes = *m_scene.GetFramePasses();
    passes.SetPassTimingOn(true);
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(m_scene.RenderFrame(1.0 / 60));
    const SPassTimes times = passes.GetPassTimes();
    EXPECT_EQ(times.frames, 3);
    for (SPassTimes::EPass ran :
         {SPassTimes::kShadowMap, SPassTimes::kNormalDepth, SPassTimes::kAmbientOcclusion,
          SPassTimes::kObjects, SPassTimes::kOverlay, SPassTimes::kOutput}) {
        EXPECT_GT(times.seconds[ran], 0.0) << SPassTimes::kNames[ran];
    }
    for (SPassTimes::EPass idle : {SPassTimes::kProbe, SPassTimes::kWater}) {
        EXPECT_EQ(times.seconds[idle], 0.0) << SPassTimes::kNames[idle];
    }
    passes.SetPassTimingOn(true);
    EXPECT_EQ(passes.GetPassTimes().frames, 0);
}

// Levels 0, 1 and 2 are 1024, 2048 and 4096 texels; any other level is 1024 and stays as set.
TEST_F(SceneViewFramePassesTest, ShadowMapSizeFollowsItsLevel)
{
    const struct {
        int32_t level;
        int size;
    } cases[] = {{0, 1024}, {1, 2048}, {3, 1024}, {-1, 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Start([&](CConfig& config) { config.shadowMapSizeLevel = c.level; }, false);
        ASSERT_NE(Passes().GetShadowMap(), nullptr);
        EXPECT_EQ(Passes().GetShadowMap()->GetWidth(), c.size);
        EXPECT_EQ(Passes().GetShadowMap()->GetHeight(), c.size);
        EXPECT_EQ(Passes().GetShadowBlurTarget()->GetWidth(), c.size);
        EXPECT_EQ(Passes().GetShadowMap()->GetType(), CFramePasses::kShadowTargetType);
        EXPECT_EQ(Passes().GetShadowMapSizeLevel(), c.level);
        EXPECT_EQ(m_scene.GetConfig().shadowMapSizeLevel, c.level);
        EXPECT_TRUE(m_scene.RenderFrame(0.0));
        m_scene.Shutdown();
    }
}

// A field whose materials take shadows but cast none, and no characters: the light's box is
// empty, no map is drawn, and the frame is the frame without shadows.
TEST_F(SceneViewFramePassesTest, NothingToShadowDrawsAsWithoutShadows)
{
    Start([](CConfig&) {}, false);
    m_scene.LoadField(test::TestDataInternalPath("gene/Gene_light.pmx"), false, true);
    ASSERT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
    m_scene.SetShadowMode(SSceneFile::kShadowOn);
    const CSurfacePtr shadowed = Render();
    EXPECT_FALSE(Passes().IsShadowMapDrawn());
    m_scene.SetShadowMode(SSceneFile::kShadowOff);
    EXPECT_EQ(test::CountDifferentPixels(*shadowed, *Render(), 1), 0);
    // The blurred map every lit draw reads holds only finite values: the far value 1.
    CSurface map;
    graph::CRenderTarget* blurred = Passes().GetShadowBlurTarget();
    ASSERT_TRUE(map.Create(blurred->GetWidth(), blurred->GetHeight(), 32));
    ASSERT_TRUE(blurred->ReadBack(map));
    for (int y = 0; y < map.GetHeight(); y += 61) {
        for (int x = 0; x < map.GetWidth(); x += 59) {
            float value = 0;
            std::memcpy(&value, map.GetPixelAddress(x, y), sizeof(value));
            ASSERT_FLOAT_EQ(value, 1.0f) << x << ", " << y;
        }
    }
}

}  // namespace
