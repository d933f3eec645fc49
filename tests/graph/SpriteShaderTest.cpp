/*
 * Tests CSpriteShader from its shader archive to the pixels it draws. The archive holds 32
 * entries, a vertex and a pixel shader for each of 16 variants, and the variant index is built
 * from pair, keyed, sRGB and single-channel flags. Further cases check the corners of screen and
 * view quads, the float layout of both constant blocks, and rendered colour, blending, sampling
 * and depth behaviour. Each rendering case goes through the fixture's Render, which clears a 256 ×
 * 256 target, sets the blend mode, runs the draw, restores blend mode 0 and reads the target back,
 * so no case leaks blend state into the next. The last test rebuilds archives from the real
 * entries and checks the failure messages and that a failed create keeps the previous quad.
 */
#include "graph/SpriteShader.h"

#include "GLFixture.h"
#include "TempFolder.h"
#include "foundation/TextConvert.h"
#include "graph/InputLayout.h"
#include "graph/RenderTarget.h"
#include "graph/Shader.h"
#include "graph/ShaderArchive.h"
#include "graph/ShaderArchiveMaker.h"
#include "graph/Surface.h"
#include "graph/Texture.h"
#include "graph/VertexBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using test::PixelAt;
using SColour = std::array<int, 4>;

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kWhite[4] = {1, 1, 1, 1};
constexpr float kNoColour[4] = {0, 0, 0, 0};
// Read by the draws as u scale, v scale, u offset, v offset: scales of 1 with no offset map the
// quad onto the whole texture, while {0.5, 1, 0.5, 0} later picks the right half.
constexpr float kWholeTexture[4] = {1, 1, 0, 0};
// A quarter of the 1024-pixel virtual screen, so screen coordinates divide by 4 on the target.
constexpr int kTargetSize = 256;

// Converts to the vector type PixelAt returns, so expectations compare directly.
std::vector<int> Rgba(const SColour& colour)
{
    return {colour[0], colour[1], colour[2], colour[3]};
}

// A 32-bit image whose every pixel is `colour` (RGBA bytes), or the pixels of `columns` left to
// right on every row.
CSurfacePtr MakeImage(int width, int height, const std::vector<SColour>& columns)
{
    // `columns` must hold either one colour, which makes the image uniform, or at least `width`
    // colours.
    CSurfacePtr image(new CSurface);
    image->Create(width, height, 32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const SColour& colour = columns[columns.size() == 1 ? 0 : x];
            // The four channel values are copied in R, G, B, A order to the pixel's address.
            std::copy(colour.begin(), colour.end(), image->GetPixelAddress(x, y));
        }
    }
    return image;
}

void ExpectNear(const std::vector<int>& actual, const std::vector<int>& expected, int tolerance,
                const std::string& where)
{
    for (int i = 0; i < 4; ++i) {
        // The tolerance absorbs rounding in blending and filtering, such as 127.5 ending up as 127
        // or 128.
        EXPECT_NEAR(actual[i], expected[i], tolerance) << where << " channel " << i;
    }
}

class SpriteShaderTest : public test::CGLFixture {
protected:
    void SetUp() override
    {
        test::CGLFixture::SetUp();
        // Created once per test; Render reuses it for every case.
        ASSERT_TRUE(m_target.Create(kTargetSize, kTargetSize, 3, 1, false));
    }

    std::unique_ptr<graph::CTexture> MakeTexture(CSurface* image)
    {
        auto texture = std::make_unique<graph::CTexture>(&Graph());
        // EXPECT rather than ASSERT so the helper can still return; a failed texture then makes
        // the later draw fail instead.
        EXPECT_TRUE(texture->CreateFromImage(image, false, false, false));
        return texture;
    }

    // Clears the target to `clear` (0 … 1), runs the draw with the given blend mode and reads
    // the target back.
    CSurfacePtr Render(const std::function<bool()>& draw, const std::array<float, 4>& clear,
                       int blendMode = 0, bool expectDrawn = true)
    {
        CSurfacePtr image(new CSurface);
        image->Create(kTargetSize, kTargetSize, 32);
        m_target.Begin();
        m_target.Clear(clear[0], clear[1], clear[2], clear[3]);
        m_target.ClearDepth();
        // Mode 0 writes the draw's output as it is and mode 1 mixes by source alpha, as the colour
        // test's numbers show; the reset afterwards gives every case the same starting state.
        Graph().SetBlendMode(blendMode);
        // The draw's result is checked against expectDrawn, but the read-back runs either way, so
        // failing draws can still be shown to leave the clear colour.
        EXPECT_EQ(draw(), expectDrawn);
        Graph().SetBlendMode(0);
        m_target.End();
        m_target.ReadBack(*image);
        return image;
    }

    graph::CRenderTarget m_target{&Graph()};
};

TEST_F(SpriteShaderTest, ArchiveHoldsAVertexAndPixelShaderForEachOfTheSixteenVariants)
{
    CShaderArchive archive;
    ASSERT_TRUE(archive.Open(CSpriteShader::kArchivePath));
    // 32 entries = 16 variants × a vertex and a pixel shader, stored at 2v and 2v + 1.
    ASSERT_EQ(archive.GetCount(), 32);
    std::vector<std::vector<uint8_t>> pixelShaders;
    for (int variant = 0; variant < 16; ++variant) {
        std::vector<uint8_t> vertex, pixel;
        ASSERT_TRUE(archive.Read(2 * variant, vertex));
        ASSERT_TRUE(archive.Read(2 * variant + 1, pixel));
        pixelShaders.push_back(pixel);
    }
    // After sorting, std::unique returns an iterator before the end if any two pixel shaders are
    // equal.
    std::sort(pixelShaders.begin(), pixelShaders.end());
    EXPECT_EQ(std::unique(pixelShaders.begin(), pixelShaders.end()), pixelShaders.end())
        << "two variants have the same pixel shader";

    struct SCase {
        int pair;
        bool keyed, srgb, single;
        int variant;
    };
    // The index is single + 2 × pair + 4 × keyed + 8 × sRGB; pair 1 with keyed, sRGB and single
    // gives 1 + 2 + 4 + 8 = 15.
    const SCase cases[] = {{0, false, false, false, 0}, {0, false, false, true, 1},
                           {1, false, false, false, 2}, {0, true, false, false, 4},
                           {0, false, true, false, 8},  {1, true, true, true, 15}};
    for (const SCase& c : cases) {
        EXPECT_EQ(CSpriteShader::GetVariantIndex(c.pair, c.keyed, c.srgb, c.single), c.variant);
    }
    // Every combination of feature bits creates (pairs 0 and 1: all sixteen variants).
    for (int bits = 0; bits < 8; ++bits) {
        CSpriteShader sprite(&Graph());
        // Bits 4, 2 and 1 drive keyed, sRGB and single; the variant chosen must be the pair-0
        // index for the same flags.
        ASSERT_TRUE(sprite.CreateQuad(2, 2, 0.5f, bits & 4, 0, bits & 2, bits & 1))
            << bits << ": " << sprite.GetErrorText();
        EXPECT_EQ(sprite.GetVariant(),
                  CSpriteShader::GetVariantIndex(0, bits & 4, bits & 2, bits & 1));
    }
}

TEST_F(SpriteShaderTest, QuadCornersOfScreenAndUnitQuads)
{
    struct SCase {
        const char* name;
        std::function<bool(CSpriteShader&)> create;
        float left, top, right, bottom, z, scale;
    };
    // Notification: right = (768 ÷ 1024 × 2 − 1) × 1.5 = 0.75 and bottom = (1 − 56 ÷ 1024 × 2) ×
    // 1.5 ≈ 1.336, so screen quads start at the top-left corner, the whole quad is multiplied by
    // the scale, and it sits at depth 8. The right-half view quad, with width 1 and offset 0.5,
    // moves the left edge from −1 to 0.
    const SCase cases[] = {
        {"full virtual screen",
         [](CSpriteShader& s) { return s.CreateScreen(1024, 1024, 1024, 1024, 1); }, -1, 1, 1, -1,
         8, 1},
        {"notification at scale 1.5",
         [](CSpriteShader& s) { return s.CreateScreen(768, 56, 1024, 1024, 1.5f); }, -1.5f, 1.5f,
         (768.0f / 1024 * 2 - 1) * 1.5f, (1 - 56.0f / 1024 * 2) * 1.5f, 8, 1.5f},
        {"full view",
         [](CSpriteShader& s) { return s.CreateQuad(2, 2, 0.5f, false, 0, false, false); }, -1, 1,
         1, -1, 0.5f, 1},
        {"right half",
         [](CSpriteShader& s) { return s.CreateQuad(1, 2, 0.5f, false, 0.5f, false, false); }, 0, 1,
         1, -1, 0.5f, 1},
    };
    for (const SCase& c : cases) {
        CSpriteShader sprite(&Graph());
        ASSERT_TRUE(c.create(sprite)) << c.name << ": " << sprite.GetErrorText();
        const auto& v = sprite.GetVertices();
        // Corners run top-left, top-right, bottom-left, bottom-right, with texture coordinates
        // from (0, 0) to (1, 1) in the same order.
        const float expected[4][4] = {{c.left, c.top, 0, 0},
                                      {c.right, c.top, 1, 0},
                                      {c.left, c.bottom, 0, 1},
                                      {c.right, c.bottom, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].position[0], expected[i][0]) << c.name << " corner " << i;
            EXPECT_FLOAT_EQ(v[i].position[1], expected[i][1]) << c.name << " corner " << i;
            EXPECT_FLOAT_EQ(v[i].position[2], c.z) << c.name;
            EXPECT_EQ(v[i].normal[2], -1.0f);
            EXPECT_EQ(v[i].texCoord[0], expected[i][2]);
            EXPECT_EQ(v[i].texCoord[1], expected[i][3]);
        }
        EXPECT_FLOAT_EQ(sprite.GetScale(), c.scale) << c.name;
    }
}

TEST_F(SpriteShaderTest, ConstantBlocksHoldTheirValuesAtTheirOffsets)
{
    // The world scales x by 2 and y by 3 and translates by (5, 6, 7); the view-projection only
    // adds 10 to z.
    float world[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    float viewProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1};
    const float transform[4] = {0.5f, 0.25f, 0.125f, 0.75f};
    float block[40];
    // Pre-filled with −9 so that any float the fill leaves unwritten shows up, including the three
    // zeros after 4.5.
    std::fill(std::begin(block), std::end(block), -9.0f);
    CSpriteShader::FillVertexBlock(world, viewProjection, 4.5f, transform, block);
    // Transposed: the first four floats are the world's first column.
    EXPECT_EQ(std::vector<float>(block, block + 4), (std::vector<float>{2, 0, 0, 5}));
    // Floats 12–15 are the world's fourth column, (0, 0, 0, 1); floats 16–31 hold world ×
    // view-projection transposed, whose third row is (0, 0, 1, 7 + 10 = 17).
    EXPECT_EQ(std::vector<float>(block + 12, block + 16), (std::vector<float>{0, 0, 0, 1}));
    // world × view-projection moves z by 10.
    EXPECT_EQ(std::vector<float>(block + 24, block + 28), (std::vector<float>{0, 0, 1, 17}));
    // Float 32 takes the scalar argument followed by three zeros, then the four transform values
    // fill floats 36–39.
    EXPECT_EQ(std::vector<float>(block + 32, block + 40),
              (std::vector<float>{4.5f, 0, 0, 0, 0.5f, 0.25f, 0.125f, 0.75f}));

    const float colour[4] = {1, 2, 3, 4}, added[4] = {5, 6, 7, 8};
    const float weights[3] = {9, 10, 11}, key[3] = {12, 13, 14};
    float pixel[16];
    // The pixel block is the colour, the added colour, three weights, the keyed flag as 1 or 0,
    // the key colour and the last scalar: 16 floats in that order.
    CSpriteShader::FillPixelBlock(colour, added, weights, true, key, 15, pixel);
    EXPECT_EQ(std::vector<float>(pixel, pixel + 16),
              (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1, 12, 13, 14, 15}));
    CSpriteShader::FillPixelBlock(colour, added, weights, false, key, 15, pixel);
    // Only float 11 depends on the flag.
    EXPECT_EQ(pixel[11], 0);
}

// The virtual screen maps onto the whole target, so a sprite at pixel (x, y) of the 1024 × 1024
// screen covers target pixels (x, y) ÷ 4 for its width and height ÷ 4, at any scale.
TEST_F(SpriteShaderTest, ScreenSpriteCoversItsPixelRectangleAtAnyScale)
{
    CSurfacePtr red = MakeImage(4, 4, {{255, 0, 0, 255}});
    auto texture = MakeTexture(red.get());
    struct SCase {
        int width, height, x, y;
        float scale;
    };
    const SCase cases[] = {{256, 128, 512, 256, 1},
                           {256, 128, 512, 256, 1.5f},
                           {400, 64, 0, 0, 3.5f},
                           {1024, 1024, 0, 0, 1},
                           {128, 128, 896, 896, 1.5f}};
    for (const SCase& c : cases) {
        CSpriteShader sprite(&Graph());
        ASSERT_TRUE(sprite.CreateScreen(c.width, c.height, 1024, 1024, c.scale));
        float projection[16];
        // The projection built for the same scale cancels it, so the covered rectangle in the
        // expectations does not depend on the scale.
        CSpriteShader::GetScreenProjection(c.scale, projection);
        CSurfacePtr image = Render(
            [&] {
                return sprite.DrawScreen(texture.get(), c.x, c.y, projection, 0, kWhite, kNoColour);
            },
            {0, 0, 1, 1});
        // Example: a 256 × 128 sprite at (512, 256) must cover x 128–191 and y 64–95, and every
        // other pixel must keep the blue clear colour.
        const int left = c.x / 4, top = c.y / 4;
        const int right = left + c.width / 4, bottom = top + c.height / 4;  // exclusive
        // Counts every mismatch over the whole target, so both gaps inside the rectangle and spill
        // outside it fail the case.
        int wrong = 0;
        for (int y = 0; y < kTargetSize; ++y) {
            for (int x = 0; x < kTargetSize; ++x) {
                const bool inside = x >= left && x < right && y >= top && y < bottom;
                const std::vector<int> expected =
                    inside ? std::vector<int>{255, 0, 0, 255} : std::vector<int>{0, 0, 255, 255};
                wrong += PixelAt(*image, x, y) == expected ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << " at " << c.x << "," << c.y
                            << " scale " << c.scale;
    }
}

// The texture's colour times the colour plus the added colour; with alpha blending the result's
// alpha mixes it over the target (and is what the target keeps), and the ignore-alpha flag makes
// every texel opaque.
TEST_F(SpriteShaderTest, ColourAddedColourAndAlpha)
{
    // Texel 200, 100, 40 with alpha 128, just over half.
    CSurfacePtr grey = MakeImage(2, 2, {{200, 100, 40, 128}});
    auto texture = MakeTexture(grey.get());
    CSpriteShader sprite(&Graph());
    ASSERT_TRUE(sprite.CreateQuad(2, 2, 0.5f, false, 0, false, false));
    struct SCase {
        const char* name;
        std::array<float, 4> colour, added;
        bool ignoreAlpha;
        int blend;
        SColour expected;
    };
    // Multiplied and added: red 200 × 0.5 = 100, blue 40 × 0 + 0.5 × 255 ≈ 128, alpha 128 + 0.25 ×
    // 255 ≈ 192. Over blue with blend 1 and alpha ≈ 0.5, blue is 40 × 0.5 + 255 × 0.5 ≈ 147;
    // fading to a quarter gives alpha 64 and blue ≈ 10 + 191 = 201.
    const SCase cases[] = {
        {"plain, opaque blend", {1, 1, 1, 1}, {0, 0, 0, 0}, false, 0, {200, 100, 40, 128}},
        {"multiplied and added",
         {0.5f, 1, 0, 1},
         {0, 0, 0.5f, 0.25f},
         false,
         0,
         {100, 100, 128, 192}},
        {"alpha over blue", {1, 1, 1, 1}, {0, 0, 0, 0}, false, 1, {100, 50, 147, 128}},
        {"faded to a quarter", {1, 1, 1, 0.5f}, {0, 0, 0, 0}, false, 1, {50, 25, 201, 64}},
        {"texture alpha ignored", {1, 1, 1, 1}, {0, 0, 0, 0}, true, 1, {200, 100, 40, 255}},
    };
    for (const SCase& c : cases) {
        // The ignore-alpha setting stays on the sprite between draws, so every case sets it.
        sprite.SetIgnoreTextureAlpha(c.ignoreAlpha);
        CSurfacePtr image = Render(
            [&] {
                return sprite.Draw(texture.get(), kIdentity, 0, c.colour.data(), c.added.data());
            },
            {0, 0, 1, 1}, c.blend);
        // Checked at the centre and at the bottom-left pixel, so the quad must cover the whole
        // target.
        ExpectNear(PixelAt(*image, 128, 128), Rgba(c.expected), 2, c.name);
        ExpectNear(PixelAt(*image, 0, 255), Rgba(c.expected), 2, c.name);
    }
}

TEST_F(SpriteShaderTest, FeatureBitsSelectWhatThePixelShaderDoes)
{
    // Left column the key colour (green), right column red.
    CSurfacePtr image = MakeImage(2, 1, {{30, 200, 40, 255}, {220, 20, 10, 255}});
    auto texture = MakeTexture(image.get());
    // The key colour equals the left texel exactly, so only that column is keyed out at threshold
    // 0.1.
    const float keyColour[3] = {30 / 255.0f, 200 / 255.0f, 40 / 255.0f};
    const float weights[3] = {1, 1, 1};
    struct SCase {
        const char* name;
        bool keyed, srgb, single;
        SColour left, right;
    };
    // Single channel repeats red in all three channels; a keyed-out texel has alpha 0, so with
    // blend 1 it leaves the blue clear colour and the target keeps alpha 0.
    const SCase cases[] = {
        {"plain", false, false, false, {30, 200, 40, 255}, {220, 20, 10, 255}},
        {"single channel", false, false, true, {30, 30, 30, 255}, {220, 220, 220, 255}},
        {"keyed", true, false, false, {0, 0, 255, 0}, {220, 20, 10, 255}},
        // sRGB encoding of 30, 200, 40 and of 220, 20, 10 (as fractions of 255).
        {"sRGB output", false, true, false, {96, 229, 110, 255}, {239, 79, 56, 255}},
    };
    for (const SCase& c : cases) {
        CSpriteShader sprite(&Graph());
        ASSERT_TRUE(sprite.CreateQuad(2, 2, 0.5f, c.keyed, 0, c.srgb, c.single)) << c.name;
        // DrawView samples linear and clamped: sample each texel at its centre by drawing the
        // left and right half of the texture over the whole target.
        for (int half = 0; half < 2; ++half) {
            // A u scale of 0 with offset 0.25 or 0.75 samples one texel centre of the two-texel
            // row across the whole quad.
            const float transform[4] = {0, 1, 0.25f + 0.5f * half, 0};  // one column of u
            CSurfacePtr result = Render(
                [&] {
                    return c.keyed ? sprite.DrawKeyed(texture.get(), kIdentity, 0, keyColour,
                                                      weights, 0.1f, transform)
                                   : sprite.DrawView(texture.get(), kIdentity, 0, kWhite, kNoColour,
                                                     transform);
                },
                {0, 0, 1, 1}, 1);
            ExpectNear(PixelAt(*result, 100, 100), Rgba(half == 0 ? c.left : c.right), 2,
                       std::string(c.name) + (half == 0 ? " left" : " right"));
        }
    }
}

// Pair 1 is loaded with every sprite but drawn by none of its draws: drawn here by hand from the
// archive, it writes the colour premultiplied by alpha, where pair 0 writes it straight.
TEST_F(SpriteShaderTest, PairOneWritesPremultipliedColour)
{
    CSurfacePtr image = MakeImage(1, 1, {{200, 100, 40, 128}});
    auto texture = MakeTexture(image.get());
    CSpriteShader sprite(&Graph());
    ASSERT_TRUE(sprite.CreateQuad(2, 2, 0.5f, false, 0, false, false));
    const auto& corners = sprite.GetVertices();
    CShaderArchive archive;
    ASSERT_TRUE(archive.Open(CSpriteShader::kArchivePath));
    for (int pair = 0; pair < 2; ++pair) {
        const int variant = CSpriteShader::GetVariantIndex(pair, false, false, false);
        std::vector<uint8_t> vertex, pixel;
        ASSERT_TRUE(archive.Read(2 * variant, vertex));
        ASSERT_TRUE(archive.Read(2 * variant + 1, pixel));
        // The shader, layout and vertex buffer are made straight from the archive entries, with
        // CSpriteShader's block sizes, so only the pair differs between the two passes.
        graph::CShader shader(&Graph());
        graph::CInputLayout layout(&Graph());
        graph::CVertexBuffer quad(&Graph());
        ASSERT_TRUE(shader.Create(vertex.data(), static_cast<uint32_t>(vertex.size()), pixel.data(),
                                  static_cast<uint32_t>(pixel.size()),
                                  CSpriteShader::kVertexBlockSize, 0,
                                  CSpriteShader::kPixelBlockSize));
        ASSERT_TRUE(layout.Create({1, 2, 6}, vertex.data(), static_cast<uint32_t>(vertex.size())));
        ASSERT_TRUE(
            quad.Create(sizeof(SSpriteVertex), false, corners.data(), sizeof(SSpriteVertex) * 4));
        float vertexBlock[40], pixelBlock[16];
        // Identity matrices, the whole-texture transform and the sprite's own corners give a
        // full-target draw; the pixel block asks for white, no added colour and no key.
        CSpriteShader::FillVertexBlock(kIdentity, kIdentity, 0, kWholeTexture, vertexBlock);
        CSpriteShader::FillPixelBlock(kWhite, kNoColour, kNoColour, false, kNoColour, 0,
                                      pixelBlock);
        CSurfacePtr result = Render(
            [&] {
                return shader.Bind() && shader.UpdateVertexConstants(0, vertexBlock) &&
                       shader.UpdatePixelConstants(pixelBlock) && layout.Bind() &&
                       texture->Bind(CSpriteShader::kImageSlot, true) && quad.Bind() && quad.Draw();
            },
            {0, 0, 0, 0});
        // For pair 1, 200 × 128 ÷ 255 ≈ 100, 100 gives 50 and 40 gives 20, with alpha unchanged;
        // the zero clear and blend mode 0 make the stored values the shader's output.
        const SColour expected = pair == 0 ? SColour{200, 100, 40, 128} : SColour{100, 50, 20, 128};
        ExpectNear(PixelAt(*result, 128, 128), Rgba(expected), 2, "pair " + std::to_string(pair));
    }
}

// Render targets and camera frames are read clamped: the edge texel does not wrap around.
TEST_F(SpriteShaderTest, ViewsAreSampledClampedThroughTheirTextureTransform)
{
    CSurfacePtr image =
        MakeImage(4, 1, {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}});
    auto texture = MakeTexture(image.get());
    CSpriteShader sprite(&Graph());
    ASSERT_TRUE(sprite.CreateQuad(2, 2, 0.5f, false, 0, false, false));
    // Texels are red, red, green, green: the outer edge of the range drawn stays its own colour.
    struct SCase {
        std::array<float, 4> transform;
        int edgeX;
        SColour edge, middle;
    };
    // Half-width transforms pick texels 0–1 or 2–3, all one colour. The whole-texture transform
    // puts x = 128 on the border between texels 1 and 2, so linear filtering gives the half mix
    // 128, 128, 0. The edge columns stay pure because clamping never mixes in the texel at the
    // other end.
    const SCase cases[] = {{{0.5f, 1, 0, 0}, 0, {255, 0, 0, 255}, {255, 0, 0, 255}},
                           {{0.5f, 1, 0.5f, 0}, 255, {0, 255, 0, 255}, {0, 255, 0, 255}},
                           {{1, 1, 0, 0}, 0, {255, 0, 0, 255}, {128, 128, 0, 255}},
                           {{1, 1, 0, 0}, 255, {0, 255, 0, 255}, {128, 128, 0, 255}}};
    for (const SCase& c : cases) {
        CSurfacePtr result = Render(
            [&] {
                return sprite.DrawView(texture.get(), kIdentity, 0, kWhite, kNoColour,
                                       c.transform.data());
            },
            {0, 0, 0, 1});
        ExpectNear(PixelAt(*result, c.edgeX, 50), Rgba(c.edge), 3, "edge");
        ExpectNear(PixelAt(*result, 128, 50), Rgba(c.middle), 3, "middle");
    }
    // Draw keeps the texture's own sampler (wrapping): the left edge mixes in the right texel.
    CSurfacePtr wrapped = Render(
        [&] { return sprite.Draw(texture.get(), kIdentity, 0, kWhite, kNoColour); }, {0, 0, 0, 1});
    // With wrapping, the left edge column blends in some green from texel 3, so red drops below
    // 240 and green rises above 15.
    EXPECT_LT(PixelAt(*wrapped, 0, 50)[0], 240);
    EXPECT_GT(PixelAt(*wrapped, 0, 50)[1], 15);
}

// A sprite switches depth testing and writing off for its quad and then restores the default
// state, whatever depth its view-projection gives.
TEST_F(SpriteShaderTest, DrawsSwitchDepthOffAndRestoreTheDefaultDepthState)
{
    CSurfacePtr white = MakeImage(1, 1, {{255, 255, 255, 255}});
    auto texture = MakeTexture(white.get());
    CSpriteShader sprite(&Graph());
    ASSERT_TRUE(sprite.CreateQuad(2, 2, 0.5f, false, 0, false, false));
    // A zero z column and z translation 0.999 put every vertex at depth 0.999, whatever its own z.
    const float farAway[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.999f, 1};
    CSurfacePtr image = Render(
        [&] {
            // Depth test and write are switched on first, so the sprite has to change them itself.
            Graph().SetDepthStencilState(true, true);
            const uint64_t before = Graph().GetBindCount(graph::EBindKind::DepthStencil);
            const bool drawn = sprite.Draw(texture.get(), farAway, 0, kWhite, kNoColour);
            // Exactly two depth-stencil binds: one turning depth off for the quad and one
            // restoring the default afterwards.
            EXPECT_EQ(Graph().GetBindCount(graph::EBindKind::DepthStencil), before + 2);
            return drawn;
        },
        {0, 0, 0, 1});
    // White at the centre shows the quad was not rejected by the depth test.
    EXPECT_EQ(PixelAt(*image, 128, 128), (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(SpriteShaderTest, DrawsWithoutQuadOrTextureFailAndDrawNothing)
{
    CSurfacePtr white = MakeImage(1, 1, {{255, 255, 255, 255}});
    auto texture = MakeTexture(white.get());
    graph::CTexture noView(&Graph());
    CSpriteShader uncreated(&Graph());
    CSpriteShader sprite(&Graph());
    ASSERT_TRUE(sprite.CreateScreen(1024, 1024, 1024, 1024, 1));
    float projection[16];
    CSpriteShader::GetScreenProjection(1, projection);
    const std::vector<int> clear = {0, 0, 255, 255};
    // Four failing draws: a sprite never created, a null texture, and a texture object never
    // created, through DrawScreen and through DrawView.
    const std::function<bool()> draws[] = {
        [&] { return uncreated.Draw(texture.get(), kIdentity, 0, kWhite, kNoColour); },
        [&] { return sprite.DrawScreen(nullptr, 0, 0, projection, 0, kWhite, kNoColour); },
        [&] { return sprite.DrawScreen(&noView, 0, 0, projection, 0, kWhite, kNoColour); },
        [&] { return sprite.DrawView(&noView, projection, 0, kWhite, kNoColour, kWholeTexture); },
    };
    for (const auto& draw : draws) {
        // expectDrawn is false: each draw must return false and leave the blue clear colour at the
        // centre.
        CSurfacePtr image = Render(draw, {0, 0, 1, 1}, 0, false);
        EXPECT_EQ(PixelAt(*image, 128, 128), clear);
    }
}

// A crafted archive in a program folder of its own: missing, short of a variant, or holding
// bytes that are no shader. Each failure says so, and a sprite that existed keeps its quad.
TEST_F(SpriteShaderTest, ArchiveFailuresAreReportedAndKeepTheSpriteThatWasThere)
{
    // The 32 real entries are copied first so crafted archives can reuse valid shaders.
    std::vector<std::vector<uint8_t>> entries(32);
    {
        CShaderArchive archive;
        ASSERT_TRUE(archive.Open(CSpriteShader::kArchivePath));
        for (int i = 0; i < 32; ++i) ASSERT_TRUE(archive.Read(i, entries[i]));
    }
    // Builds an archive of the first `count` real entries, replacing entry `damaged` with 64 bytes
    // of 0x5A; −1 replaces none.
    auto makeArchive = [&](int count, int damaged) {
        graph::CShaderArchiveMaker maker;
        for (int i = 0; i < count; ++i) {
            maker.AddEntry(i == damaged ? std::vector<uint8_t>(64, 0x5A) : entries[i]);
        }
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(maker.Build(bytes));
        return std::string(bytes.begin(), bytes.end());
    };
    // Every failure message must start with this text, converted with Utf8ToCp932 to match the
    // error text.
    const std::string compileFailure = text::Utf8ToCp932("シェーダのコンパイルに失敗しました\n");
    struct SCase {
        const char* name;
        std::string archive;  // empty: no file
        bool keyed;
        std::string detail;
    };
    // Keyed creation needs entries 8 and 9 for variant 4 and 12 and 13 for its pair-1 variant 6,
    // so 8 entries lack entry 8 and 12 lack entry 12. Entry 9 is variant 4's pixel shader, and the
    // empty detail matches any message in find.
    const SCase cases[] = {
        {"missing archive", "", false, "SystemData\\Shader\\SpriteShader.sha is missing"},
        {"not an archive", "SHA", false, "is not a shader archive"},
        {"variant 4 missing", makeArchive(8, -1), true, "no readable entry 8 for sprite variant 4"},
        {"pair 1 of variant 4 missing", makeArchive(12, -1), true,
         "no readable entry 12 for sprite variant 6"},
        {"damaged pixel shader", makeArchive(32, 9), true, ""},
    };
    for (const SCase& c : cases) {
        test::CTempFolder folder;
        // With no archive text nothing is written, so the file is missing.
        if (!c.archive.empty()) folder.WriteFile("SystemData/Shader/SpriteShader.sha", c.archive);
        CSpriteShader sprite(&Graph());
        // A right-half quad at depth 0.5 is created from the real archive before the folder
        // changes; it is the state the failed create must keep.
        ASSERT_TRUE(sprite.CreateQuad(1, 2, 0.5f, false, 0.5f, false, false));
        {
            // The scope changes the current folder only for the failing create, so the archive is
            // looked up in the temporary folder.
            test::CCurrentFolderScope scope(folder.GetOsPath());
            EXPECT_FALSE(c.keyed ? sprite.CreateQuad(2, 2, 0.5f, true, 0, false, false)
                                 : sprite.CreateScreen(512, 512, 1024, 1024, 1))
                << c.name;
        }
        EXPECT_EQ(sprite.GetErrorText().substr(0, compileFailure.size()), compileFailure) << c.name;
        EXPECT_NE(sprite.GetErrorText().find(c.detail), std::string::npos)
            << c.name << ": " << sprite.GetErrorText();
        // Variant 0, left x 0 and depth 0.5 are the first quad's values, where a successful
        // CreateScreen would have set depth 8.
        EXPECT_EQ(sprite.GetVariant(), 0) << c.name;
        EXPECT_EQ(sprite.GetVertices()[0].position[0], 0.0f) << c.name;
        EXPECT_FLOAT_EQ(sprite.GetVertices()[0].position[2], 0.5f) << c.name;

        // The old quad still draws: the right half of the target turns white.
        CSurfacePtr white = MakeImage(1, 1, {{255, 255, 255, 255}});
        auto texture = MakeTexture(white.get());
        CSurfacePtr image =
            Render([&] { return sprite.Draw(texture.get(), kIdentity, 0, kWhite, kNoColour); },
                   {0, 0, 0, 1});
        // The left half keeps the black clear colour and the right half turns white, because the
        // kept quad spans x from 0 to 1.
        EXPECT_EQ(PixelAt(*image, 64, 128), (std::vector<int>{0, 0, 0, 255})) << c.name;
        EXPECT_EQ(PixelAt(*image, 192, 128), (std::vector<int>{255, 255, 255, 255})) << c.name;
    }
}

}  // namespace
