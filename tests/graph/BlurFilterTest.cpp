/*
 * Checks the blur filter's tap tables on the CPU and its output on the device. Each tap record is
 * four floats, which TapAt unpacks: an offset in texture units (texels divided by the source width
 * or height), a weight, and a pad that must stay zero. The device tests use MakeSource to draw a
 * grey pattern into a render target through a sprite. They then call Create and Apply, read the
 * blur target back into a surface and compare single texel values.
 */
#include "graph/BlurFilter.h"

#include "GLFixture.h"
#include "graph/RenderTarget.h"
#include "graph/SpriteShader.h"
#include "graph/Surface.h"
#include "graph/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Mirrors one record of the table MakeTapTable returns, so expected taps can be written as
// literals and compared field by field.
struct STap {
    float u, v, weight, unused;
};

STap TapAt(const std::vector<float>& table, size_t index)
{
    // Record n starts at float 4n, so record 13 reads floats 52 to 55; the caller must keep index
    // below size / 4.
    return {table[index * 4], table[index * 4 + 1], table[index * 4 + 2], table[index * 4 + 3]};
}

// The tap tables, record by record, for a 200 × 100 source.
TEST(BlurFilterTest, TapTablesFollowTheirTypes)
{
    // Type 0 gives 25 taps of 16 bytes, 400 bytes in all. The 5 × 5 grid runs row by row from (−2,
    // −2) with x fastest, so index 1 is (−1, −2) with weight 4 × 1, index 12 is the centre with 6
    // × 6, and index 13 is one texel right with 4 × 6, each over 256.
    const std::vector<float> binomial = CBlurFilter::MakeTapTable(0, 200, 100, 0);
    ASSERT_EQ(binomial.size() * sizeof(float), 400u);
    const struct {
        size_t index;
        STap tap;
    } binomialTaps[] = {{0, {-2 / 200.0f, -2 / 100.0f, 1 / 256.0f, 0}},
                        {1, {-1 / 200.0f, -2 / 100.0f, 4 / 256.0f, 0}},
                        {12, {0, 0, 36 / 256.0f, 0}},
                        {13, {1 / 200.0f, 0, 24 / 256.0f, 0}},
                        {24, {2 / 200.0f, 2 / 100.0f, 1 / 256.0f, 0}}};
    for (const auto& c : binomialTaps) {
        const STap tap = TapAt(binomial, c.index);
        EXPECT_FLOAT_EQ(tap.u, c.tap.u) << c.index;
        EXPECT_FLOAT_EQ(tap.v, c.tap.v) << c.index;
        EXPECT_FLOAT_EQ(tap.weight, c.tap.weight) << c.index;
        EXPECT_EQ(tap.unused, 0.0f) << c.index;
    }
    float sum = 0;
    // The binomial row 1 4 6 4 1 sums to 16, so the 25 products sum to 256 and the normalised
    // weights to 1.
    for (size_t i = 0; i < 25; ++i) sum += TapAt(binomial, i).weight;
    EXPECT_FLOAT_EQ(sum, 1.0f);

    // Type 1 gives four taps (64 bytes) at offsets −1.5 and 0.5 texels on both axes, each weighing
    // a quarter; tap 0 is (−1.5, −1.5) and tap 3 is (0.5, 0.5).
    const std::vector<float> box = CBlurFilter::MakeTapTable(1, 200, 100, 0);
    ASSERT_EQ(box.size() * sizeof(float), 64u);
    EXPECT_FLOAT_EQ(TapAt(box, 0).u, -1.5f / 200);
    EXPECT_FLOAT_EQ(TapAt(box, 0).v, -1.5f / 100);
    EXPECT_FLOAT_EQ(TapAt(box, 3).u, 0.5f / 200);
    EXPECT_FLOAT_EQ(TapAt(box, 3).v, 0.5f / 100);
    EXPECT_FLOAT_EQ(TapAt(box, 2).weight, 0.25f);

    // Type 4 is separable, with seven taps (112 bytes) from −3 to +3 texels. They run along u in
    // pass 0 and along v in pass 1, and the other axis stays zero, so tap 0 is three texels to −u
    // only in pass 0 and tap 6 three texels to +v only in pass 1.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<float> line = CBlurFilter::MakeTapTable(4, 200, 100, pass);
        ASSERT_EQ(line.size() * sizeof(float), 112u);
        EXPECT_FLOAT_EQ(TapAt(line, 0).u, pass == 0 ? -3 / 200.0f : 0.0f);
        EXPECT_FLOAT_EQ(TapAt(line, 6).v, pass == 0 ? 0.0f : 3 / 100.0f);
    }
    // An unlisted type yields an empty table instead of an error, which leaves Create to report
    // it.
    EXPECT_TRUE(CBlurFilter::MakeTapTable(2, 200, 100, 0).empty());
}

class BlurFilterDeviceTest : public test::CGLFixture {
protected:
    // A square RGBA8 source of `size` texels, each grey at value(x, y).
    template <typename FValue>
    void MakeSource(graph::CRenderTarget& source, int size, FValue value)
    {
        CSurfacePtr image(new CSurface);
        ASSERT_TRUE(image->Create(size, size, 32));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                uint8_t* p = image->GetPixelAddress(x, y);
                p[0] = p[1] = p[2] = value(x, y);
                p[3] = 255;
            }
        }
        graph::CTexture texture(&Graph());
        ASSERT_TRUE(texture.CreateFromImage(image.get(), false, false, false));
        ASSERT_TRUE(source.Create(size, size, 3, 1, false));
        CSpriteShader sprite(&Graph());
        ASSERT_TRUE(sprite.CreateQuad(2.0f, 2.0f, 0.5f, false, 0.0f, false, false));
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float white[4] = {1, 1, 1, 1};
        const float none[4] = {0, 0, 0, 0};
        const float whole[4] = {1, 1, 0, 0};
        ASSERT_TRUE(source.Begin());
        source.Clear(0, 0, 0, 1);
        // Drawing the texture through the sprite into the begun target is what fills `source`;
        // Apply later reads that render target, not the texture.
        ASSERT_TRUE(sprite.DrawView(&texture, identity, 0.0f, white, none, whole));
        ASSERT_TRUE(source.End());
    }
};

// One white texel blurred by the 5 × 5 filter spreads into the binomial weights around it.
TEST_F(BlurFilterDeviceTest, OneTexelSpreadsIntoTheBinomialWeights)
{
    constexpr int kSize = 17;
    // With 17 texels the lit one at 8 has eight texels on each side, enough room for the ring at
    // distance 3 to be checked inside the image.
    constexpr int kCentre = kSize / 2;
    graph::CRenderTarget source(&Graph());
    MakeSource(source, kSize,
               [](int x, int y) -> uint8_t { return x == kCentre && y == kCentre ? 255 : 0; });
    // An ASSERT failing inside MakeSource returns only from the helper, so the test has to stop
    // here itself.
    if (HasFatalFailure()) return;

    CBlurFilter blur;
    ASSERT_TRUE(blur.Create(Graph(), kSize, kSize, 3, 0)) << blur.GetErrorText();
    ASSERT_TRUE(blur.Apply(source, Graph()));
    CSurface result;
    ASSERT_TRUE(result.Create(kSize, kSize, 32));
    ASSERT_TRUE(blur.GetTarget()->ReadBack(result));
    const float weights[5] = {1, 4, 6, 4, 1};
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const bool isInside = std::abs(dx) <= 2 && std::abs(dy) <= 2;
            // At offset (1, 0) the expected value is 255 × 4 × 6 / 256 ≈ 95.6. Offsets of 3 lie
            // beyond the ±2 taps and must stay at 0.
            const float expected =
                isInside ? 255.0f * weights[dx + 2] * weights[dy + 2] / 256.0f : 0.0f;
            EXPECT_NEAR(result.GetPixelAddress(kCentre + dx, kCentre + dy)[0], expected, 1.0f)
                << dx << ", " << dy;
        }
    }
}

// Type 2 has no taps.
TEST_F(BlurFilterDeviceTest, AnUnknownTypeFails)
{
    CBlurFilter blur;
    EXPECT_FALSE(blur.Create(Graph(), 16, 16, 3, 2));
    // A failed Create leaves no target, and its error text names the refused type.
    EXPECT_EQ(blur.GetTarget(), nullptr);
    EXPECT_NE(blur.GetErrorText().find("blur type 2"), std::string::npos);
}

// The fluid's depth blur smooths a surface (columns alternating between two close depths)
// and keeps its edge against a surface far behind it sharp, in both passes.
TEST_F(BlurFilterDeviceTest, TheDepthBlurSmoothsASurfaceAndKeepsItsEdges)
{
    constexpr int kSize = 16;
    graph::CRenderTarget source(&Graph());
    // The left half alternates 51 and 56, two close depths; the right half is 255, a surface far
    // behind.
    MakeSource(source, kSize,
               [](int x, int) -> uint8_t { return x >= kSize / 2 ? 255 : (x % 2 == 0 ? 51 : 56); });
    if (HasFatalFailure()) return;

    CBlurFilter blur;
    ASSERT_TRUE(blur.Create(Graph(), kSize, kSize, 3, 4)) << blur.GetErrorText();
    ASSERT_TRUE(blur.Apply(source, Graph()));
    CSurface result;
    ASSERT_TRUE(result.Create(kSize, kSize, 32));
    ASSERT_TRUE(blur.GetTarget()->ReadBack(result));
    // Columns 3 and 4 reach only columns 0 to 7 with their ±3 taps, all near values, so they
    // settle near (51 + 56) / 2 = 53.5.
    for (int y = 0; y < kSize; ++y) {
        SCOPED_TRACE(y);
        // Inside the surface the alternation is smoothed towards its mean.
        for (int x = 3; x <= 4; ++x) EXPECT_NEAR(result.GetPixelAddress(x, y)[0], 53.5, 1.5);
        // Beside the edge neither side takes from the other.
        EXPECT_LT(result.GetPixelAddress(kSize / 2 - 1, y)[0], 60);
        // Column 7 has columns 8 to 10 at 255 within reach, and column 8 has columns 5 to 7 near
        // 53; staying below 60 and above 250 shows those taps contribute almost nothing.
        EXPECT_GT(result.GetPixelAddress(kSize / 2, y)[0], 250);
    }
}

}  // namespace
