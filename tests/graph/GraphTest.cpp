/*
 * Checks the device wrapper and its resources against what they draw or report on a real context.
 * Most tests build a CDrawScene, bind its objects and draw, then read the target back and check
 * chosen pixels. Others query sampler state through GL directly, or test the pure helpers for mip
 * counts, box filtering and cube face names. The bind counters show whether a bind reached the
 * driver or was skipped because the same object or state was already bound.
 */
#include "DrawScene.h"
#include "GLFixture.h"
#include "graph/ComputeShader.h"
#include "graph/ConstantBuffer.h"
#include "graph/StructuredBuffer.h"

#include <epoxy/gl.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

using test::CDrawScene;
using test::PixelAt;

class GraphTest : public test::CGLFixture {};

TEST_F(GraphTest, InitLoadsTheTenToonRampsAndSetsTheComputeFlag)
{
    graph::CGraph& graph = Graph();
    EXPECT_TRUE(graph.HasComputeShader50());
    for (int n = 1; n <= 10; ++n) {
        graph::CTexture* ramp = graph.GetToonTexture(n);
        ASSERT_NE(ramp, nullptr) << n;
        EXPECT_EQ(ramp->GetWidth(), 32);
        EXPECT_EQ(ramp->GetLevelCount(), 6);  // 32 down to 1
    }
    // Ramps are numbered 1 to 10; 0 and 11 give null rather than a wrong ramp.
    EXPECT_EQ(graph.GetToonTexture(0), nullptr);
    EXPECT_EQ(graph.GetToonTexture(11), nullptr);
}

TEST_F(GraphTest, MipLevelsFollowTheHalvingRule)
{
    struct SCase {
        int width, height, levels;
    };
    // Halving stops at the first odd side. 256 gives 9 levels down to 1. 640 × 480 halves five
    // times to 20 × 15, then 15 is odd, giving 6. 255 is odd at once, giving 1. 300 × 200 goes to
    // 150 × 100 and 75 × 50, giving 3.
    const SCase cases[] = {{256, 256, 9}, {640, 480, 6}, {255, 255, 1}, {300, 200, 3}, {1, 1, 1}};
    for (const SCase& c : cases) {
        CSurfacePtr image(new CSurface);
        ASSERT_TRUE(image->Create(c.width, c.height, 32));
        graph::CTexture texture(&Graph());
        ASSERT_TRUE(texture.CreateFromImage(image.get(), false, true, false));
        EXPECT_EQ(texture.GetLevelCount(), c.levels) << c.width << "x" << c.height;
        graph::CTexture dynamic(&Graph());
        // A dynamic texture gets a single level whatever its size.
        ASSERT_TRUE(dynamic.CreateFromImage(image.get(), false, true, true));
        EXPECT_EQ(dynamic.GetLevelCount(), 1);
    }
    CSurfacePtr wide(new CSurface);
    ASSERT_TRUE(wide->Create(4, 4, 64));
    graph::CTexture refused(&Graph());
    // A 64-bit image is refused and leaves no texture object behind.
    EXPECT_FALSE(refused.CreateFromImage(wide.get(), false, true, false));
    EXPECT_EQ(refused.GetTexture(), 0u);
}

TEST_F(GraphTest, BoxFilterTruncatesTheSumOfFour)
{
    const uint8_t source[2 * 8] = {1, 2, 3, 255, 2, 2, 3, 255,   // row 0
                                   1, 3, 3, 254, 2, 2, 4, 255};  // row 1
    std::vector<uint8_t> target;
    // Each channel is the sum of the four source pixels shifted right by two, so red 1 + 2 + 1 + 2
    // = 6 gives 1, not the rounded 2.
    graph::CTexture::Downsample(source, 2, 2, 8, target);
    ASSERT_EQ(target.size(), 4u);
    EXPECT_EQ(target[0], 1);    // 6 >> 2
    EXPECT_EQ(target[1], 2);    // 9 >> 2
    EXPECT_EQ(target[2], 3);    // 13 >> 2
    EXPECT_EQ(target[3], 254);  // 1019 >> 2
}

TEST_F(GraphTest, SamplerTableHasEightStatesByIndex)
{
    graph::CSamplerManager& samplers = Graph().GetSamplerManager();
    ASSERT_TRUE(samplers.IsCreated());
    for (int index = 0; index < 8; ++index) {
        GLuint sampler = samplers.GetSampler(index);
        ASSERT_NE(sampler, 0u);
        GLint minFilter, magFilter, wrapS, wrapR;
        GLfloat anisotropy, maxLod;
        glGetSamplerParameteriv(sampler, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetSamplerParameteriv(sampler, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetSamplerParameteriv(sampler, GL_TEXTURE_WRAP_S, &wrapS);
        glGetSamplerParameteriv(sampler, GL_TEXTURE_WRAP_R, &wrapR);
        glGetSamplerParameterfv(sampler, GL_TEXTURE_MAX_ANISOTROPY, &anisotropy);
        glGetSamplerParameterfv(sampler, GL_TEXTURE_MAX_LOD, &maxLod);
        // The index is a bit set, 4 anisotropic, 2 linear and 1 clamped; anisotropic filtering
        // also uses linear filters.
        const bool anisotropic = index & 4, linear = index & 2, clamp = index & 1;
        EXPECT_EQ(anisotropy, anisotropic ? 16.0f : 1.0f) << index;
        EXPECT_EQ(magFilter, anisotropic || linear ? GL_LINEAR : GL_NEAREST) << index;
        EXPECT_EQ(minFilter,
                  anisotropic || linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
            << index;
        EXPECT_EQ(wrapS, clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT) << index;
        EXPECT_EQ(wrapR, wrapS) << index;
        // No level-of-detail cap on any sampler, so every mip level may be used.
        EXPECT_EQ(maxLod, FLT_MAX) << index;
        EXPECT_EQ(graph::CSamplerManager::GetIndex(anisotropic, linear, clamp), index);
    }
    // Slot 3 with anisotropic and clamp on and linear off selects index 4 + 1 = 5.
    EXPECT_TRUE(Graph().SetSampler(3, true, false, true));
    EXPECT_EQ(samplers.GetBoundIndex(3), 5);
    // Slot 16 is refused, and nothing is bound there.
    EXPECT_FALSE(Graph().SetSampler(16, false, false, false));
}

TEST_F(GraphTest, TexturedQuadIsReadBackPixelForPixel)
{
    CDrawScene scene(Graph());
    CSurfacePtr checker(test::MakeCheckerImage());
    ASSERT_TRUE(scene.Create(test::FullQuad(), test::QuadIndices(), checker.get()));
    // The texture samples linearly and wraps; each quadrant is flat, so its inside is exact.
    CSurfacePtr image;
    ASSERT_TRUE(scene.DrawAndRead({1, 1, 1, 1}, image));
    // Pixels 2 and 61 sit well inside their 32-pixel quadrants, away from the linear blend at the
    // seams and at the wrapping edges.
    EXPECT_EQ(PixelAt(*image, 2, 2), (std::vector<int>{255, 0, 0, 255}));   // top left red
    EXPECT_EQ(PixelAt(*image, 61, 2), (std::vector<int>{0, 255, 0, 255}));  // top right green
    EXPECT_EQ(PixelAt(*image, 2, 61), (std::vector<int>{0, 0, 255, 255}));  // bottom left blue
    EXPECT_EQ(PixelAt(*image, 61, 61), (std::vector<int>{255, 255, 255, 255}));
    // Vertex colour and pixel tint multiply in.
    ASSERT_TRUE(scene.DrawAndRead({1, 1, 1, 1}, image, {0.5f, 1, 1, 1}));
    // White under a half red tint: 255 × 0.5 = 127.5, read back as 128 within 1.
    EXPECT_NEAR(PixelAt(*image, 61, 61)[0], 128, 1);
}

TEST_F(GraphTest, DefaultRasterizerCullsCounterClockwiseFacesAndTheOthersFollowTheirRule)
{
    // Top-left triangle clockwise on screen, bottom-right one counter-clockwise.
    std::vector<test::SFlatVertex> vertices = {
        {-1, 1, 0.5f, 0.9f, 0.9f}, {1, 1, 0.5f, 0.9f, 0.9f}, {-1, -1, 0.5f, 0.9f, 0.9f},
        {1, -1, 0.5f, 0.9f, 0.9f}, {1, 1, 0.5f, 0.9f, 0.9f}, {-1, -1, 0.5f, 0.9f, 0.9f}};
    CDrawScene scene(Graph());
    CSurfacePtr checker(test::MakeCheckerImage());
    // Every vertex samples (0.9, 0.9), inside the white quadrant, so alpha 255 marks a drawn
    // triangle and 0 the cleared background.
    ASSERT_TRUE(scene.Create(vertices, {0, 1, 2, 3, 4, 5}, checker.get()));
    struct SCase {
        int rasterizer;
        bool topLeft, bottomRight;
    };
    const SCase cases[] = {{graph::kRasterizerDefault, true, false},
                           {graph::kRasterizerTwoSided, true, true},
                           {graph::kRasterizerReversed, false, true}};
    for (const SCase& c : cases) {
        Graph().SetRasterizerState(c.rasterizer);
        CSurfacePtr image;
        ASSERT_TRUE(scene.DrawAndRead({1, 1, 1, 1}, image));
        // Pixel (4, 4) lies only in the top-left triangle and (60, 60) only in the bottom-right
        // one.
        EXPECT_EQ(PixelAt(*image, 4, 4)[3], c.topLeft ? 255 : 0) << c.rasterizer;
        EXPECT_EQ(PixelAt(*image, 60, 60)[3], c.bottomRight ? 255 : 0) << c.rasterizer;
    }
}

TEST_F(GraphTest, BlendModesMixWithTheTarget)
{
    CDrawScene scene(Graph());
    CSurfacePtr white(new CSurface);
    white->CreateOpaque(1, 1);
    std::fill_n(white->GetPixelAddress(0, 0), 4, 255);
    ASSERT_TRUE(scene.Create(test::FullQuad(), test::QuadIndices(), white.get()));
    const float half[8] = {0, 0, 0, 0, 1, 0, 0, 0.5f};  // red at alpha 0.5
    const float tint[4] = {1, 1, 1, 1};
    auto drawOver = [&](int mode, float clear) {
        CSurfacePtr image(new CSurface);
        image->Create(64, 64, 32);
        scene.target.Begin();
        scene.target.Clear(clear, clear, clear, 1);
        scene.target.ClearDepth();
        Graph().SetBlendMode(mode);
        scene.shader.Bind();
        scene.shader.UpdateVertexConstants(0, half);
        scene.shader.UpdatePixelConstants(tint);
        scene.layout.Bind();
        scene.vertices.Bind();
        scene.indices.Bind();
        scene.texture.Bind(0, true);
        scene.indices.DrawIndexed(6, 0);
        scene.target.End();
        // Blend mode 0 is restored before reading, so later draws on the shared device start
        // opaque.
        Graph().SetBlendMode(0);
        scene.target.ReadBack(*image);
        return PixelAt(*image, 32, 32);
    };
    // Mode 0 replaces the white clear outright: full red, no green.
    std::vector<int> opaque = drawOver(0, 1.0f);
    EXPECT_EQ(opaque[0], 255);
    EXPECT_EQ(opaque[1], 0);
    std::vector<int> alpha = drawOver(1, 1.0f);  // 0.5 red over white
    // Red is 1 × 0.5 + 1 × 0.5 = 1; green is 0 × 0.5 + 1 × 0.5 = 0.5, read back as 128.
    EXPECT_NEAR(alpha[0], 255, 1);
    EXPECT_NEAR(alpha[1], 128, 1);
    std::vector<int> multiplied = drawOver(2, 0.5f);  // grey × red
    // The 0.5 grey times the red gives red 128, while green stays 0 × 0.5 = 0.
    EXPECT_NEAR(multiplied[0], 128, 1);
    EXPECT_EQ(multiplied[1], 0);
    std::vector<int> writesOff = drawOver(3, 0.25f);
    // Mode 3 leaves the 0.25 clear as it was: 0.25 × 255 ≈ 64 in red and green alike.
    EXPECT_NEAR(writesOff[0], 64, 1);
    EXPECT_NEAR(writesOff[1], 64, 1);
}

TEST_F(GraphTest, DepthStatesTestAndWriteAsKeyed)
{
    CDrawScene scene(Graph());
    CSurfacePtr white(new CSurface);
    white->CreateOpaque(1, 1);
    std::fill_n(white->GetPixelAddress(0, 0), 4, 255);
    ASSERT_TRUE(scene.Create(test::FullQuad(), test::QuadIndices(), white.get()));
    const float tint[4] = {1, 1, 1, 1};
    // Draws a near red quad, then a far green one; which colour stays shows test and write.
    auto drawPair = [&](bool test, bool write) {
        CSurfacePtr image(new CSurface);
        image->Create(64, 64, 32);
        scene.target.Begin();
        scene.target.Clear(0, 0, 0, 1);
        scene.target.ClearDepth();
        scene.shader.Bind();
        scene.layout.Bind();
        scene.vertices.Bind();
        scene.indices.Bind();
        scene.texture.Bind(0, true);
        scene.shader.UpdatePixelConstants(tint);
        // The first four constants offset the quad, to depth −0.3 here, in front of the green one
        // at 0.3; the near quad always tests and writes, so its depth is stored first.
        Graph().SetDepthStencilState(true, true);
        const float nearRed[8] = {0, 0, -0.3f, 0, 1, 0, 0, 1};
        scene.shader.UpdateVertexConstants(0, nearRed);
        scene.indices.DrawIndexed(6, 0);
        Graph().SetDepthStencilState(test, write);
        const float farGreen[8] = {0, 0, 0.3f, 0, 0, 1, 0, 1};
        scene.shader.UpdateVertexConstants(0, farGreen);
        scene.indices.DrawIndexed(6, 0);
        // The default depth state is restored before later draws.
        Graph().SetDepthStencilState(true, true);
        scene.target.End();
        scene.target.ReadBack(*image);
        return PixelAt(*image, 10, 10)[1] == 255;
    };
    EXPECT_FALSE(drawPair(true, true));  // the far quad fails the test
    // Without writes the far quad still fails, because the test compares against the depth the
    // near quad wrote.
    EXPECT_FALSE(drawPair(true, false));
    EXPECT_TRUE(drawPair(false, false));  // no test: drawn over
    EXPECT_TRUE(drawPair(false, true));
}

// A line list draws one-pixel lines between vertex pairs: a row and a column of the target
// light up, their neighbours and the rest stay clear, and an unpaired last vertex draws
// nothing. The topology joins the bind cache: switching between lines and triangles counts.
TEST_F(GraphTest, LineListDrawsOnePixelLinesBetweenVertexPairs)
{
    CDrawScene scene(Graph());
    CSurfacePtr white(new CSurface);
    white->CreateOpaque(1, 1);
    std::fill_n(white->GetPixelAddress(0, 0), 4, 255);
    ASSERT_TRUE(scene.Create(test::FullQuad(), test::QuadIndices(), white.get()));
    // Pixel centres: row 10 at y = 1 − 10.5 / 32, column 40 at x = 40.5 / 32 − 1.
    const float row10 = 1.0f - 10.5f / 32.0f;
    const float column40 = 40.5f / 32.0f - 1.0f;
    const std::vector<test::SFlatVertex> lines = {{-0.9f, row10, 0.5f, 0, 0},
                                                  {0.9f, row10, 0.5f, 0, 0},  // across
                                                  {column40, 0.9f, 0.5f, 0, 0},
                                                  {column40, -0.9f, 0.5f, 0, 0},  // down
                                                  {-0.9f, -0.9f, 0.5f, 0, 0}};    // unpaired
    graph::CVertexBuffer lineVertices(&Graph());
    ASSERT_TRUE(lineVertices.Create(sizeof(test::SFlatVertex), false, lines.data(),
                                    static_cast<uint32_t>(lines.size() * sizeof(lines[0]))));
    const float green[8] = {0, 0, 0, 0, 0, 1, 0, 1};
    const float tint[4] = {1, 1, 1, 1};
    CSurfacePtr image(new CSurface);
    image->Create(64, 64, 32);
    ASSERT_TRUE(scene.target.Begin());
    scene.target.Clear(0, 0, 0, 0);
    scene.target.ClearDepth();
    ASSERT_TRUE(scene.shader.Bind() && scene.shader.UpdateVertexConstants(0, green) &&
                scene.shader.UpdatePixelConstants(tint) && scene.layout.Bind() &&
                scene.texture.Bind(0, true));
    // Drawing zero indices draws nothing but leaves triangle topology bound, so the line draw
    // after the reset must switch topology.
    ASSERT_TRUE(scene.indices.Bind() && scene.vertices.Bind() && scene.indices.DrawIndexed(0, 0));
    Graph().ResetBindCounts();
    ASSERT_TRUE(lineVertices.Bind() && lineVertices.DrawLines());
    // The first line draw switches topology once.
    EXPECT_EQ(Graph().GetBindCount(graph::EBindKind::Topology), 1u);
    ASSERT_TRUE(lineVertices.DrawLines());
    // A second line draw keeps line topology, so the count stays at 1.
    EXPECT_EQ(Graph().GetBindCount(graph::EBindKind::Topology), 1u);
    scene.target.End();
    ASSERT_TRUE(scene.target.ReadBack(*image));

    const std::vector<int> lit = {0, 255, 0, 255};
    for (int x = 6; x < 58; ++x) {
        EXPECT_EQ(PixelAt(*image, x, 10), lit) << "row 10, column " << x;
        // Column 40 crosses row 10, so its row neighbours there belong to the vertical line.
        if (x == 40) continue;
        EXPECT_EQ(PixelAt(*image, x, 9)[3], 0) << "row 9, column " << x;
        EXPECT_EQ(PixelAt(*image, x, 11)[3], 0) << "row 11, column " << x;
    }
    for (int y = 6; y < 58; ++y) {
        EXPECT_EQ(PixelAt(*image, 40, y), lit) << "column 40, row " << y;
        if (y == 10) continue;
        EXPECT_EQ(PixelAt(*image, 39, y)[3], 0) << "column 39, row " << y;
        EXPECT_EQ(PixelAt(*image, 41, y)[3], 0) << "column 41, row " << y;
    }
    int litPixels = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) litPixels += PixelAt(*image, x, y)[3] != 0 ? 1 : 0;
    }
    EXPECT_LT(litPixels, 2 * 60);  // two lines of at most 58 pixels, nothing else

    graph::CVertexBuffer missing(&Graph());
    // A vertex buffer that was never created refuses to draw lines.
    EXPECT_FALSE(missing.DrawLines());
}

TEST_F(GraphTest, RenderTargetTypesAndSampleCounts)
{
    graph::CGraph& graph = Graph();
    EXPECT_EQ(graph.ChooseSampleCount(GL_RGBA8, 8), 4);  // this Mesa offers 4 at most
    // One sample and zero samples both give one.
    EXPECT_EQ(graph.ChooseSampleCount(GL_RGBA8, 1), 1);
    EXPECT_EQ(graph.ChooseSampleCount(GL_RGBA8, 0), 1);
    graph::CRenderTarget target(&graph);
    // Types 2 and 7 lie outside 3 to 6 and are refused; with no target created, Begin fails.
    EXPECT_FALSE(target.Create(16, 16, 2, 1, false));
    EXPECT_FALSE(target.Create(16, 16, 7, 1, false));
    EXPECT_FALSE(target.Begin());
    for (int type = 3; type <= 6; ++type) {
        ASSERT_TRUE(target.Create(16, 8, type, 8, true)) << type;
        EXPECT_TRUE(target.IsMultisampled());
        EXPECT_EQ(target.GetSampleCount(), 4);
        EXPECT_EQ(target.GetSamplerIndex(), 3);  // linear, clamped
        ASSERT_TRUE(target.Begin());
        // Begin and End must alternate: a second Begin or End in a row fails.
        EXPECT_FALSE(target.Begin());
        target.Clear(0.25f, 0.5f, 0.75f, 1.0f);
        ASSERT_TRUE(target.End());
        EXPECT_FALSE(target.End());
        // The target is resolved before it is read, the same order DrawAndRead follows.
        target.Resolve();
        CSurfacePtr image(new CSurface);
        ASSERT_TRUE(image->Create(16, 8, graph::CRenderTarget::GetBitsPerPixel(type)));
        ASSERT_TRUE(target.ReadBack(*image)) << type;
        const uint8_t* pixel = image->GetPixelAddress(15, 7);
        if (type == 3) {
            // Type 3 stores 8 bits a channel: 0.25 × 255 = 63.75 reads as 64 and 0.75 × 255 =
            // 191.25 as 191.
            EXPECT_EQ(pixel[0], 64);
            EXPECT_EQ(pixel[2], 191);
        } else if (type == 6) {
            float red;
            std::memcpy(&red, pixel, 4);
            // Type 6 holds full 32-bit floats, so 0.25 returns exactly; types 4 and 5 hold half
            // floats.
            EXPECT_EQ(red, 0.25f);
        } else {
            uint16_t red;
            std::memcpy(&red, pixel, 2);
            EXPECT_EQ(red, 0x3400);  // 0.25 in half precision
        }
        CSurfacePtr wrongSize(new CSurface);
        // A surface whose size does not match the target is refused.
        wrongSize->Create(8, 8, 64);
        EXPECT_FALSE(target.ReadBack(*wrongSize));
    }
    // Recreating with one sample turns multisampling off again.
    ASSERT_TRUE(target.Create(16, 16, 3, 1, false));
    EXPECT_FALSE(target.IsMultisampled());
}

TEST_F(GraphTest, MultisampledTargetResolvesItsDraw)
{
    CDrawScene scene(Graph());
    CSurfacePtr checker(test::MakeCheckerImage());
    ASSERT_TRUE(scene.Create(test::FullQuad(), test::QuadIndices(), checker.get(), 3, 4));
    ASSERT_TRUE(scene.target.IsMultisampled());
    CSurfacePtr image;
    ASSERT_TRUE(scene.DrawAndRead({1, 1, 1, 1}, image));
    // The blue quadrant keeps its exact colour through the resolve.
    EXPECT_EQ(PixelAt(*image, 2, 61), (std::vector<int>{0, 0, 255, 255}));
}

TEST_F(GraphTest, CubeFacesAreNamedAfterFaceZero)
{
    // The last digit before the extension becomes the face number: 0 becomes 4, and the
    // extension's case is kept.
    EXPECT_EQ(graph::CTexture::GetCubeFacePath("SystemData\\EnvTexture\\512x512_0.png", 4),
              "SystemData\\EnvTexture\\512x512_4.png");
    EXPECT_EQ(graph::CTexture::GetCubeFacePath("a\\sky9.PNG", 0), "a\\sky0.PNG");
    graph::CTexture cube(&Graph());
    ASSERT_TRUE(cube.LoadCubeFaces("SystemData\\EnvTexture\\128x128_0.png"));
    ASSERT_TRUE(cube.CreateCube());
    // A 128-texel cube has levels 128 down to 1, eight in all.
    EXPECT_EQ(cube.GetLevelCount(), 8);
    // Sampler index 2 by the bit layout above: linear, wrapping, not anisotropic.
    EXPECT_EQ(cube.GetSamplerIndex(), 2);
    graph::CTexture missing(&Graph());
    // Faces that cannot be loaded fail, and CreateCube then has nothing to build.
    EXPECT_FALSE(missing.LoadCubeFaces("SystemData\\EnvTexture\\64x64_0.png"));
    EXPECT_FALSE(missing.CreateCube());
}

TEST_F(GraphTest, InputLayoutRefusesUnlistedCodesAndMissingInputs)
{
    std::vector<uint8_t> vertex = ReadShader("Flat.vert");
    const uint32_t size = static_cast<uint32_t>(vertex.size());
    graph::CInputLayout layout(&Graph());
    EXPECT_TRUE(layout.Create({1, 2, 3, 4, 6, 7, 8, 9, 10, 11}, vertex.data(), size));
    // Codes 5 and 12 are refused, while every code in the first call is accepted.
    EXPECT_FALSE(layout.Create({1, 5, 6}, vertex.data(), size));
    EXPECT_FALSE(layout.Create({1, 12, 6}, vertex.data(), size));
    EXPECT_FALSE(layout.Create({1, 2}, vertex.data(), size));  // the shader reads TEXCOORD0
    std::vector<uint8_t> broken(vertex.begin(), vertex.begin() + 40);
    // Forty bytes of the vertex shader are not enough to build a layout from, and after these
    // failures the layout stays uncreated.
    EXPECT_FALSE(layout.Create({1, 6}, broken.data(), 40));
    EXPECT_FALSE(layout.IsCreated());
}

TEST_F(GraphTest, DamagedBytecodeAndMissingObjectsFailWithoutTouchingThePipeline)
{
    std::vector<uint8_t> vertex = ReadShader("Flat.vert");
    std::vector<uint8_t> pixel = ReadShader("Flat.frag");
    graph::CShader shader(&Graph());
    std::vector<uint8_t> damaged = pixel;
    // Half the fragment bytes make Create fail, and the failed shader then refuses to bind.
    damaged.resize(damaged.size() / 2);
    EXPECT_FALSE(shader.Create(vertex.data(), static_cast<uint32_t>(vertex.size()), damaged.data(),
                               static_cast<uint32_t>(damaged.size()), 32, 0, 16));
    EXPECT_FALSE(shader.Bind());
    graph::CVertexBuffer vertices(&Graph());
    EXPECT_FALSE(vertices.Draw());
    graph::CIndexBuffer indices(&Graph());
    // Draws on objects that were never created fail instead of reaching the pipeline.
    EXPECT_FALSE(indices.DrawIndexed(3, 0));
    const uint32_t three[3] = {0, 1, 2};
    ASSERT_TRUE(indices.Create(three, sizeof(three)));
    // Three indices starting at index 1 would read one past the three stored.
    EXPECT_FALSE(indices.DrawIndexed(3, 1));  // beyond the buffer
    graph::CTexture texture(&Graph());
    EXPECT_FALSE(texture.Bind(0, true));
}

TEST_F(GraphTest, BindCacheSkipsRedundantBinds)
{
    CDrawScene scene(Graph());
    CSurfacePtr checker(test::MakeCheckerImage());
    ASSERT_TRUE(scene.Create(test::FullQuad(), test::QuadIndices(), checker.get()));
    graph::CGraph& graph = Graph();
    ASSERT_TRUE(scene.shader.Bind());
    ASSERT_TRUE(scene.layout.Bind());
    graph.SetBlendMode(1);
    graph.SetRasterizerState(graph::kRasterizerTwoSided);
    scene.texture.Bind(5, true);
    // The counters restart once everything is bound, so the loop below only repeats state already
    // in place.
    graph.ResetBindCounts();
    for (int i = 0; i < 10; ++i) {
        scene.shader.Bind();
        scene.layout.Bind();
        graph.SetBlendMode(1);
        graph.SetRasterizerState(graph::kRasterizerTwoSided);
        scene.texture.Bind(5, true);
    }
    for (int kind = 0; kind < static_cast<int>(graph::EBindKind::Count); ++kind) {
        // Ten repeats reach the driver zero times for every kind.
        EXPECT_EQ(graph.GetBindCount(static_cast<graph::EBindKind>(kind)), 0u) << kind;
    }
    graph.SetBlendMode(0);
    graph.SetRasterizerState(graph::kRasterizerDefault);
    // Each real state change counts exactly one bind.
    EXPECT_EQ(graph.GetBindCount(graph::EBindKind::Blend), 1u);
    EXPECT_EQ(graph.GetBindCount(graph::EBindKind::Rasterizer), 1u);
    // After ResetBindings nothing is taken for bound any more.
    graph.ResetBindings();
    graph.ResetBindCounts();
    scene.shader.Bind();
    scene.layout.Bind();
    EXPECT_EQ(graph.GetBindCount(graph::EBindKind::VertexShader), 1u);
    EXPECT_EQ(graph.GetBindCount(graph::EBindKind::PixelShader), 1u);
    EXPECT_EQ(graph.GetBindCount(graph::EBindKind::InputLayout), 1u);
}

TEST_F(GraphTest, TransparencyIsFoundOnlyInImagesWithAlpha)
{
    struct SCase {
        bool withAlpha;
        uint8_t alpha;
        bool transparent;
    };
    const SCase cases[] = {{true, 255, false}, {true, 254, true}, {false, 0, false}};
    for (const SCase& c : cases) {
        CSurfacePtr image(new CSurface);
        // Only images with an alpha channel are searched: in the opaque case a 0 in the fourth
        // byte is not counted.
        c.withAlpha ? image->Create(4, 4, 32) : image->CreateOpaque(4, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) image->GetPixelAddress(x, y)[3] = 255;
        }
        image->GetPixelAddress(3, 2)[3] = c.alpha;
        graph::CTexture texture(&Graph());
        ASSERT_TRUE(texture.CreateFromImage(image.get(), false, true, false));
        // A single texel at 254 is enough to mark the texture transparent.
        EXPECT_EQ(texture.HasTransparency(), c.transparent) << int(c.alpha);
    }
}

TEST_F(GraphTest, DynamicTextureIsRewrittenWhole)
{
    CDrawScene scene(Graph());
    CSurfacePtr checker(test::MakeCheckerImage());
    ASSERT_TRUE(scene.Create(test::FullQuad(), test::QuadIndices(), checker.get()));
    CSurfacePtr grey(new CSurface);
    grey->CreateOpaque(16, 16);
    for (int y = 0; y < 16; ++y) std::memset(grey->GetPixelAddress(0, y), 100, 64);
    // Recreated as dynamic so UpdateDynamic can replace the grey; the green quadrant read below
    // shows the checker arrived.
    ASSERT_TRUE(scene.texture.CreateFromImage(grey.get(), false, false, true));
    EXPECT_TRUE(scene.texture.UpdateDynamic(checker.get()));
    CSurfacePtr image;
    ASSERT_TRUE(scene.DrawAndRead({1, 1, 1, 1}, image));
    EXPECT_EQ(PixelAt(*image, 61, 2), (std::vector<int>{0, 255, 0, 255}));
    CSurfacePtr small(new CSurface);
    small->CreateOpaque(8, 8);
    // An update must match the texture's size: 8 × 8 into 16 × 16 fails.
    EXPECT_FALSE(scene.texture.UpdateDynamic(small.get()));
    graph::CTexture fixed(&Graph());
    ASSERT_TRUE(fixed.CreateFromImage(grey.get(), false, false, false));
    // A texture not created as dynamic refuses updates.
    EXPECT_FALSE(fixed.UpdateDynamic(checker.get()));
}

TEST_F(GraphTest, ComputeShaderFillsARawBuffer)
{
    std::vector<uint8_t> bytecode = ReadShader("Fill.comp");
    graph::CComputeShader compute(&Graph());
    ASSERT_TRUE(compute.Create(bytecode.data(), static_cast<uint32_t>(bytecode.size()), 16));
    graph::CStructuredBuffer buffer(&Graph());
    ASSERT_TRUE(buffer.Create(nullptr, 4, 100, 3));
    // The fill writes the first constant plus index times the second into each word, so word 99 is
    // 7 + 99 × 3 = 304; two groups are dispatched to cover all 100 words.
    const uint32_t constants[4] = {7, 3, 100, 0};
    ASSERT_TRUE(compute.UpdateConstants(constants));
    ASSERT_TRUE(buffer.BindComputeUnordered());
    ASSERT_TRUE(compute.Dispatch(2, 1, 1));
    // Compute bindings are released before the buffer is read back.
    compute.UnbindCompute();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(buffer.Read(bytes));
    uint32_t words[100];
    std::memcpy(words, bytes.data(), sizeof(words));
    EXPECT_EQ(words[0], 7u);
    EXPECT_EQ(words[99], 7u + 99 * 3);
    graph::CStructuredBuffer immutable(&Graph());
    ASSERT_TRUE(immutable.Create(words, 4, 100, 2));
    // A type 2 buffer binds only for reading, unlike the type 3 one above; Create with type 4 and
    // initial data fails.
    EXPECT_FALSE(immutable.BindComputeUnordered());
    EXPECT_TRUE(immutable.BindComputeResource(0));
    EXPECT_FALSE(immutable.Create(words, 4, 100, 4));
}

}  // namespace
