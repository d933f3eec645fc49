/*
 * Paints RGBA pictures in memory: the character's texture atlas of part cells, a toon shading ramp
 * and a floor tile. Colours are computed as floats with Mix, Scale and SmoothStep and are turned
 * into bytes only in ToPixel. For each atlas texel, MakeAtlas finds the cell from the position,
 * chooses that part's painter and passes it coordinates local to the cell. GetCell gives the UV
 * rectangle of the same cell's inner square.
 */
#include "DemoTexture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

struct SColour {
    float r;
    float g;
    float b;
};

SColour Mix(const SColour& a, const SColour& b, float t)
{
    // Clamping means Mix never extrapolates. Callers rely on this when they pass terms such as (y
    // - 0.2) / 0.65 that leave the 0..1 range.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

SColour Scale(const SColour& a, float s)
{
    return {a.r * s, a.g * s, a.b * s};
}

// 0 outside [edge0, edge1], 1 beyond edge1, smooth between.
float SmoothStep(float edge0, float edge1, float x)
{
    // The curve is 3t² - 2t³; halfway between the edges it gives 0.5.
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

SPixel ToPixel(const SColour& colour)
{
    auto byte = [](float value) {
        // Alpha is always 255; every picture is opaque.
        return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(colour.r), byte(colour.g), byte(colour.b), 255};
}

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Painters of one cell: local coordinates x to the right, y down, both 0 ... 1.
SColour PaintSkin(float, float y)
{
    return Mix({1.0f, 0.89f, 0.84f}, {0.99f, 0.85f, 0.80f}, y);
}

SColour PaintEye(float x, float y)
{
    const SColour white{0.98f, 0.98f, 1.0f};
    float dx = x - 0.5f;
    float dy = y - 0.53f;
    float r = std::sqrt(dx * dx + dy * dy);
    SColour colour = white;
    // Iris: deep violet at the top, bright teal towards the bottom.
    SColour iris = Mix({0.22f, 0.14f, 0.40f}, {0.30f, 0.72f, 0.80f}, (y - 0.2f) / 0.65f);
    // The iris fades out between radius 0.34 and 0.37 and the pupil between 0.13 and 0.16. The
    // highlight at (0.38, 0.36) has radius of about 0.07.
    colour = Mix(colour, iris, 1.0f - SmoothStep(0.34f, 0.37f, r));
    colour = Mix(colour, {0.10f, 0.06f, 0.16f}, 1.0f - SmoothStep(0.13f, 0.16f, r));
    float hx = x - 0.38f;
    float hy = y - 0.36f;
    colour = Mix(colour, white, 1.0f - SmoothStep(0.06f, 0.08f, std::sqrt(hx * hx + hy * hy)));
    // Lashes along the upper rim of the eye.
    float rim = std::sqrt((x - 0.5f) * (x - 0.5f) + (y - 0.5f) * (y - 0.5f));
    // Lashes appear only beyond the rim radius 0.40 to 0.44 and fade out below y 0.45 to 0.75. At
    // (0.5, 0.05), for example, the rim is 0.45 and the y factor is 1, so the texel takes the full
    // lash colour.
    float lash = SmoothStep(0.40f, 0.44f, rim) * (1.0f - SmoothStep(0.45f, 0.75f, y));
    return Mix(colour, {0.16f, 0.10f, 0.14f}, lash);
}

SColour PaintMouth(float, float y)
{
    return Mix({0.45f, 0.12f, 0.18f}, {0.93f, 0.50f, 0.55f}, SmoothStep(0.55f, 0.85f, y));
}

SColour PaintHair(float x, float y)
{
    const SColour base{0.33f, 0.74f, 0.78f};
    // There are 16 and 41 sine cycles across the cell, so the scale ranges from 0.80 to 1.00.
    float strands = 0.90f + 0.07f * std::sin(x * kTau * 16.0f) + 0.03f * std::sin(x * kTau * 41.0f);
    // A soft band of sheen across the crown.
    float sheen = std::exp(-((y - 0.30f) * (y - 0.30f)) / 0.004f) * 0.35f;
    return Mix(Scale(base, strands), {0.85f, 0.98f, 1.0f}, sheen);
}

SColour PaintDress(float x, float y)
{
    const SColour cloth{0.97f, 0.96f, 1.0f};
    const SColour navy{0.16f, 0.20f, 0.42f};
    // Navy trim covers the top above y 0.06 to 0.09 and the bottom below y 0.90 to 0.93. A thin
    // line peaking at 0.6 lies at y = 0.12.
    float trim = std::max(1.0f - SmoothStep(0.06f, 0.09f, y), SmoothStep(0.90f, 0.93f, y));
    float line = std::exp(-((y - 0.12f) * (y - 0.12f)) / 0.0003f) * 0.6f;
    SColour colour = Mix(cloth, navy, std::max(trim, line));
    // The bow is a hard-edged strip 0.08 wide in the middle, from y 0.14 to 0.32.
    float bow = std::abs(x - 0.5f) < 0.04f && y > 0.14f && y < 0.32f ? 1.0f : 0.0f;
    return Mix(colour, {0.93f, 0.42f, 0.58f}, bow);
}

SColour PaintSkirt(float x, float y)
{
    const SColour navy{0.18f, 0.22f, 0.48f};
    // 10 columns and 4 rows of check. Each wide band adds 0.5, so the lighter blue is full only
    // where the bands cross.
    float across = std::fmod(x * 10.0f, 1.0f);
    float down = std::fmod(y * 4.0f, 1.0f);
    float wide = (std::abs(across - 0.5f) < 0.12f ? 0.5f : 0.0f) +
                 (std::abs(down - 0.5f) < 0.10f ? 0.5f : 0.0f);
    float thin = std::abs(across - 0.1f) < 0.025f || std::abs(down - 0.15f) < 0.03f ? 1.0f : 0.0f;
    SColour colour = Mix(navy, {0.32f, 0.38f, 0.68f}, wide);
    colour = Mix(colour, {0.95f, 0.55f, 0.70f}, thin * 0.8f);
    // A pale hem along the bottom.
    return Mix(colour, {0.96f, 0.95f, 1.0f}, SmoothStep(0.90f, 0.93f, y));
}

SColour PaintShoes(float, float y)
{
    return Mix({0.42f, 0.22f, 0.20f}, {0.22f, 0.10f, 0.10f}, y);
}

SColour PaintSocks(float, float y)
{
    SColour colour{0.15f, 0.17f, 0.32f};
    // A single pale stripe near the top, from y 0.035 to 0.085.
    float stripe = std::abs(y - 0.06f) < 0.025f ? 1.0f : 0.0f;
    return Mix(colour, {0.95f, 0.95f, 1.0f}, stripe);
}

SColour PaintRibbon(float, float y)
{
    SColour colour{0.94f, 0.40f, 0.58f};
    // A pale centre band from y 0.44 to 0.56, mixed at 0.9.
    return Mix(colour, {1.0f, 0.92f, 0.95f}, std::abs(y - 0.5f) < 0.06f ? 0.9f : 0.0f);
}

SColour PaintBlank(float, float)
{
    return {1.0f, 1.0f, 1.0f};
}

}  // namespace

SAtlasCell CDemoTexture::GetCell(EDemoPart part)
{
    // Parts are laid out row by row, kCellsPerRow to a row, in enum order.
    int column = static_cast<int>(part) % kCellsPerRow;
    int row = static_cast<int>(part) / kCellsPerRow;
    const float size = static_cast<float>(kAtlasSize);
    // The rectangle skips the margin on each side, so a mesh sampling inside it reads only this
    // part's painting.
    float u0 = static_cast<float>(column * kCellSize + kCellMargin) / size;
    float v0 = static_cast<float>(row * kCellSize + kCellMargin) / size;
    float extent = static_cast<float>(kCellSize - 2 * kCellMargin) / size;
    return {u0, v0, u0 + extent, v0 + extent};
}

SPicture CDemoTexture::MakeAtlas() const
{
    using TPainter = SColour (*)(float, float);
    // The order must match the EDemoPart values, because GetCell and this loop both index cells by
    // the part number.
    const TPainter painters[DEMO_PART_COUNT] = {PaintSkin,  PaintEye,   PaintMouth,
                                                PaintHair,  PaintDress, PaintSkirt,
                                                PaintShoes, PaintSocks, PaintRibbon};
    SPicture picture{kAtlasSize, kAtlasSize, std::vector<SPixel>(kAtlasSize * kAtlasSize)};
    for (int y = 0; y < kAtlasSize; ++y) {
        for (int x = 0; x < kAtlasSize; ++x) {
            // Cells past the last part are painted plain white.
            int part = (y / kCellSize) * kCellsPerRow + x / kCellSize;
            TPainter painter = part < DEMO_PART_COUNT ? painters[part] : PaintBlank;
            // Local coordinates run over the cell's inner square and are held at its edges in
            // the margin.
            auto local = [](int texel) {
                // The texel centre within the cell is offset by the margin and clamped, so the
                // margin repeats the edge colour of its own cell rather than a neighbour's.
                float inner = static_cast<float>(texel % kCellSize - kCellMargin) + 0.5f;
                return std::clamp(inner / static_cast<float>(kCellSize - 2 * kCellMargin), 0.0f,
                                  1.0f);
            };
            // Pixels are stored row by row from the top.
            picture.pixels[static_cast<size_t>(y * kAtlasSize + x)] =
                ToPixel(painter(local(x), local(y)));
        }
    }
    return picture;
}

SPicture CDemoTexture::MakeToon() const
{
    constexpr int kSize = 32;
    SPicture picture{kSize, kSize, std::vector<SPixel>(kSize * kSize)};
    for (int y = 0; y < kSize; ++y) {
        // Each row is one colour. The top rows are white (y = 0 gives 0.016, so t = 0), the bottom
        // rows are tinted (y = 31 gives t = 1), and there is a soft step around the middle.
        float t = SmoothStep(0.42f, 0.58f, (static_cast<float>(y) + 0.5f) / kSize);
        SPixel pixel = ToPixel(Mix({1.0f, 1.0f, 1.0f}, {0.86f, 0.76f, 0.82f}, t));
        for (int x = 0; x < kSize; ++x) picture.pixels[static_cast<size_t>(y * kSize + x)] = pixel;
    }
    return picture;
}

SPicture CDemoTexture::MakeFloorTile() const
{
    constexpr int kSize = 128;
    SPicture picture{kSize, kSize, std::vector<SPixel>(kSize * kSize)};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / kSize;
            float v = (static_cast<float>(y) + 0.5f) / kSize;
            // Distance to the tile's edge, 0 at the edge and 0.5 at the centre.
            float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
            // The face shades from the darker colour at the edge (0) to the lighter one at the
            // centre (edge × 2 = 1).
            SColour colour = Mix({0.70f, 0.74f, 0.84f}, {0.80f, 0.83f, 0.92f}, edge * 2.0f);
            // A bright rim about 0.03 × 128 ≈ 4 texels wide. The outermost texel, at 0.0039, gets
            // a SmoothStep of about 0.05 and so is almost white.
            colour = Mix({0.97f, 0.98f, 1.0f}, colour, SmoothStep(0.0f, 0.03f, edge));
            picture.pixels[static_cast<size_t>(y * kSize + x)] = ToPixel(colour);
        }
    }
    return picture;
}
