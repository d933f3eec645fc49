/*
 * Renders a textured quad through C3DShaderManager into an off-screen target and checks the
 * pixels, the shader and layout caches, behaviour across a device loss, and what happens when the
 * archive lacks a feature key. The fixture builds the quad, a checker texture and the target once
 * per test. DrawQuad runs a fixed sequence inside Begin and End: Select, view constants, material
 * constants, texture binds, buffer binds and the indexed draw. It then reads the target back even
 * when a step fails. Each test opens its own manager, either on the default archive or on one
 * written to a temporary folder.
 */
#include "DrawScene.h"
#include "GLFixture.h"
#include "TempFolder.h"
#include "graph/3DShaderManager.h"
#include "graph/DrawParam.h"
#include "graph/RenderParam.h"
#include "graph/ShaderArchiveMaker.h"

#include <cstring>

namespace {

// The vertex of a model without bones: position, normal, texture coordinates 0 and 1, colour.
struct SModelVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
    float edge[2];
    uint32_t colour;
};
// Layout codes for SModelVertex's five fields, passed to every Select of an unskinned draw;
// skinned draws use a longer list.
const std::vector<int32_t> kModelCodes = {1, 2, 6, 7, 4};
// Row-major identity used for every matrix, so the quad's corners at ±1 cover the whole target.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class ShaderManagerTest : public test::CGLFixture {
protected:
    void SetUp() override
    {
        test::CGLFixture::SetUp();
        // Corners at x, y = ±1 and depth 0.5 with normal -z and texture coordinates 0 to 1; the
        // two triangles share the edge between corners 1 and 2.
        const SModelVertex quad[4] = {{{-1, 1, 0.5f}, {0, 0, -1}, {0, 0}, {1, 0}, 0xFFFFFFFF},
                                      {{1, 1, 0.5f}, {0, 0, -1}, {1, 0}, {1, 0}, 0xFFFFFFFF},
                                      {{-1, -1, 0.5f}, {0, 0, -1}, {0, 1}, {1, 0}, 0xFFFFFFFF},
                                      {{1, -1, 0.5f}, {0, 0, -1}, {1, 1}, {1, 0}, 0xFFFFFFFF}};
        const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
        ASSERT_TRUE(vertices.Create(sizeof(SModelVertex), false, quad, sizeof(quad)));
        ASSERT_TRUE(this->indices.Create(indices, sizeof(indices)));
        CSurfacePtr checker(test::MakeCheckerImage());
        ASSERT_TRUE(texture.CreateFromImage(checker.get(), true, true, false));
        ASSERT_TRUE(target.Create(kWidth, kHeight, 3, 4, false));
        render.physicallyBased = 0;
        // No sunlight scattered in on the way to the eye: the colours stay exact.
        render.lightScatteringOn = 0;
        render.eyePosition[2] = -1;
        // Ambient 0.2 plus diffuse 0.8 adds up to exactly 1, which keeps the textured colour
        // unchanged in the exact pixel checks.
        draw.diffuse[0] = draw.diffuse[1] = draw.diffuse[2] = 0.8f;
        draw.diffuse[3] = 1;
        draw.ambient[0] = draw.ambient[1] = draw.ambient[2] = 0.2f;
    }

    // Selects, fills the constants, binds the textures and draws the quad into the target.
    bool DrawQuad(graph::C3DShaderManager& manager, const CShaderParam& param, CSurfacePtr& image)
    {
        graph::CGraph& graph = Graph();
        // Begin and both clears come before Select, so even a failed selection leaves a cleared
        // target to read back.
        target.Begin();
        target.Clear(0, 0, 0, 0);
        target.ClearDepth();
        // The chain below stops at the first failing step; the main texture goes to slot 2 and the
        // graph's toon texture 1 to slot 9.
        bool drawn = manager.Select(param, kModelCodes, graph);
        if (drawn) {
            graph::C3DShader* shader = manager.GetCurrent();
            drawn = shader->SetViewConstants(render, draw, kIdentity, kIdentity, kIdentity,
                                             kIdentity, 100) &&
                    shader->SetMaterialConstants(render, draw) && texture.Bind(2, true) &&
                    graph.GetToonTexture(1)->Bind(9, true) && vertices.Bind() && indices.Bind() &&
                    indices.DrawIndexed(6, 0);
        }
        // End and Resolve run whether or not the draw happened, so the read-back image always
        // shows the target's current state.
        target.End();
        target.Resolve();
        image.reset(new CSurface);
        image->Create(kWidth, kHeight, 32);
        // ReadBack is evaluated first, so `image` is filled even when `drawn` is false.
        return target.ReadBack(*image) && drawn;
    }

    graph::CVertexBuffer vertices{&Graph()};
    graph::CIndexBuffer indices{&Graph()};
    graph::CTexture texture{&Graph()};
    graph::CRenderTarget target{&Graph()};
    CRenderParam render;
    CDrawParam draw;
};

CShaderParam ToonTextured()
{
    CShaderParam param;
    param.lit = param.mainTexture = param.toon = 1;
    return param;
}

TEST_F(ShaderManagerTest, ToonShadedTexturedMeshDrawsTheSameAfterADeviceRebuild)
{
    graph::C3DShaderManager manager;
    ASSERT_TRUE(manager.Open());
    CSurfacePtr before;
    ASSERT_TRUE(DrawQuad(manager, ToonTextured(), before));
    // Ambient + diffuse × light is white, the toon ramp is white on the lit side: the texture
    // comes through unchanged.
    EXPECT_EQ(test::PixelAt(*before, 10, 10), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(test::PixelAt(*before, 54, 10), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(test::PixelAt(*before, 10, 54), (std::vector<int>{0, 0, 255, 255}));
    // One selection loads exactly one shader and one input layout.
    EXPECT_EQ(manager.GetLoadedShaderCount(), 1u);
    EXPECT_EQ(manager.GetLoadedLayoutCount(), 1u);

    // Physically based and toon together select the physically based shader without toon.
    CShaderParam physical = ToonTextured();
    physical.physicallyBased = 1;
    CShaderParam physicalOnly = physical;
    physicalOnly.toon = 0;
    CSurfacePtr image;
    ASSERT_TRUE(DrawQuad(manager, physical, image));
    ASSERT_TRUE(DrawQuad(manager, physicalOnly, image));
    // Only one more shader: the physically based request with toon normalises to the same shader
    // as the one without it.
    EXPECT_EQ(manager.GetLoadedShaderCount(), 2u);

    // The manager must draw again after the graph's lost and recreate cycle, and the result is
    // compared row by row with the first image, four bytes per pixel.
    ASSERT_TRUE(Graph().OnLost());
    ASSERT_TRUE(Graph().OnRecreate(kWidth, kHeight, 1));
    CSurfacePtr after;
    ASSERT_TRUE(DrawQuad(manager, ToonTextured(), after));
    for (int y = 0; y < kHeight; ++y) {
        ASSERT_EQ(
            std::memcmp(before->GetPixelAddress(0, y), after->GetPixelAddress(0, y), kWidth * 4), 0)
            << "row " << y;
    }
}

TEST_F(ShaderManagerTest, ASpreadOfFeatureSelectionsCompilesAndBinds)
{
    graph::C3DShaderManager manager;
    ASSERT_TRUE(manager.Open());
    // A spread of selections: skinned, shadow pass, sky, outline, water, mirror, sphere modes.
    std::vector<CShaderParam> params;
    // Feature-key bit patterns turned into parameters with lit and textured forced on; each must
    // be a key the archive holds after normalisation and a selection that compiles.
    for (int bits : {0x0, 0x2000, 0x400, 0x1000, 0x80000, 0x200000, 0x800000, 0x40, 0x80, 0x800,
                     0x100000, 0x10000, 0x1000000, 0x1, 0x31}) {
        CShaderParam param = CShaderParam::FromFeatureKey(bits);
        param.lit = param.mainTexture = 1;
        params.push_back(param);
    }
    const std::vector<int32_t> skinnedCodes = {1, 2, 6, 7, 4, 9, 10, 11};
    for (const CShaderParam& param : params) {
        // A skinned selection needs the three extra vertex codes of the skinned list.
        const std::vector<int32_t>& codes = param.skinning ? skinnedCodes : kModelCodes;
        EXPECT_TRUE(manager.HasFeatureKey(param.Normalised().GetFeatureKey()));
        EXPECT_TRUE(manager.Select(param, codes, Graph())) << std::hex << param.GetFeatureKey();
    }
    CShaderParam skinned = ToonTextured();
    skinned.skinning = 1;
    ASSERT_TRUE(manager.Select(skinned, skinnedCodes, Graph()));
    // 1024 bones of 12 floats each, all zero; SetBones succeeds on the skinned shader and fails on
    // the unskinned one selected next.
    std::vector<float> palette(1024 * 12, 0.0f);
    EXPECT_TRUE(manager.GetCurrent()->SetBones(palette.data()));
    ASSERT_TRUE(manager.Select(ToonTextured(), kModelCodes, Graph()));
    EXPECT_FALSE(manager.GetCurrent()->SetBones(palette.data()));
}

TEST_F(ShaderManagerTest, MissingFeatureKeyFailsOnlyThatDraw)
{
    // An archive holding only the lit, untextured selection, made from the test shaders.
    graph::CShaderArchiveMaker maker;
    // 0x4 is the only key this archive holds, and the plain lit selection below finds it.
    maker.AddPair(0x4, ReadShader("Flat.vert"), ReadShader("Flat.frag"));
    test::CTempFolder folder;
    ASSERT_TRUE(maker.Write(folder.Internal("Shader.sha")));
    graph::C3DShaderManager manager;
    ASSERT_TRUE(manager.Open(folder.Internal("Shader.sha")));
    CShaderParam lit;
    lit.lit = 1;
    CSurfacePtr image;
    // The toon textured key is missing, so the draw fails and the cleared target keeps alpha 0.
    EXPECT_FALSE(DrawQuad(manager, ToonTextured(), image));
    EXPECT_EQ(test::PixelAt(*image, 10, 10)[3], 0);  // nothing drawn
    EXPECT_TRUE(manager.Select(lit, kModelCodes, Graph()));
    CShaderParam withOutline = lit;
    withOutline.outlinePass = 1;  // a different key, also missing
    EXPECT_FALSE(manager.Select(withOutline, kModelCodes, Graph()));
    EXPECT_TRUE(manager.Select(lit, kModelCodes, Graph()));
    // Still one shader after the failed outline selection: the miss loaded nothing and the second
    // lit selection reused the first.
    EXPECT_EQ(manager.GetLoadedShaderCount(), 1u);
    // Clear drops the archive's keys, so even the key that was found before now fails.
    manager.Clear();
    EXPECT_FALSE(manager.HasFeatureKey(0x4));
    EXPECT_FALSE(manager.Select(lit, kModelCodes, Graph()));
}

}  // namespace
