// The fluid's parameters by scale class, the droplet's shape by quality and the capacity rule.
#include "fluid/Fluid.h"

#include "fluid/DropletBuilder.h"
#include "fluid/FluidCSView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using fluid::CDropletBuilder;
using fluid::CFluid;
using fluid::CFluidCSView;

TEST(FluidTest, EachScaleClassSetsAllSevenParameters)
{
    const struct {
        int32_t scaleClass;
        double h;
        double r;
    } cases[] = {{0, 0.04, 0.02}, {1, 0.01, 0.005}, {2, 0.005, 0.0025}, {3, 0.0025, 0.00125}};
    // The same fluid is reused across all the cases, so each SetScaleClass must overwrite every
    // parameter and must not depend on the class set before it.
    CFluid fluid;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scaleClass);
        fluid.SetScaleClass(c.scaleClass);
        // For each class the particle radius is half the kernel radius, and every coefficient
        // depends only on h; for class 1, h = 0.01 gives a spiky coefficient of 15 / (π · 1e-12),
        // about 4.77e12.
        const double pi = std::numbers::pi;
        EXPECT_FLOAT_EQ(fluid.GetKernelRadius(), c.h);
        EXPECT_FLOAT_EQ(fluid.GetParticleRadius(), c.r);
        // The tolerance is one millionth of the expected mass, so it scales with h³ across the
        // classes.
        EXPECT_NEAR(fluid.GetParticleMass(), 523.599 * c.h * c.h * c.h,
                    1e-6 * 523.6 * c.h * c.h * c.h);
        EXPECT_FLOAT_EQ(fluid.GetPoly6Coefficient(), 315.0 / (64.0 * pi * std::pow(c.h, 9)));
        EXPECT_FLOAT_EQ(fluid.GetSpikyCoefficient(), 15.0 / (pi * std::pow(c.h, 6)));
        EXPECT_FLOAT_EQ(fluid.GetSpikyGradientCoefficient(), -45.0 / (pi * std::pow(c.h, 6)));
        EXPECT_FLOAT_EQ(fluid.GetViscosityCoefficient(), 45.0 / (pi * std::pow(c.h, 6)));
    }
}

TEST(FluidTest, ANewFluidHasTheSmallestClassAndOtherValuesKeepTheParameters)
{
    CFluid fluid;
    EXPECT_EQ(fluid.GetScaleClass(), 3);
    EXPECT_FLOAT_EQ(fluid.GetKernelRadius(), 0.0025f);
    // Setting class 1 first lets the loop tell kept parameters apart from the defaults of class 3.
    fluid.SetScaleClass(1);
    for (int32_t other : {-1, 4, 99}) {
        // Values outside 0 to 3 are stored as the class, but the parameters stay those of class 1.
        fluid.SetScaleClass(other);
        EXPECT_EQ(fluid.GetScaleClass(), other);
        EXPECT_FLOAT_EQ(fluid.GetKernelRadius(), 0.01f);
        EXPECT_FLOAT_EQ(fluid.GetParticleRadius(), 0.005f);
    }
}

// The capacity is the next power of two at or above the count, with 512 as the least: 10000 gives
// 16384, and 0 still gives 512.
TEST(FluidTest, CapacityIsAPowerOfTwoOfWholeGroups)
{
    const struct {
        uint32_t count;
        uint32_t capacity;
    } cases[] = {{0, 512},     {1, 512},     {512, 512},     {513, 1024},
                 {1024, 1024}, {1025, 2048}, {10000, 16384}, {100000, 131072}};
    for (const auto& c : cases) {
        EXPECT_EQ(CFluidCSView::GetCapacityFor(c.count), c.capacity) << c.count;
    }
}

TEST(DropletBuilderTest, SlicesFollowTheQuality)
{
    const struct {
        int32_t quality;
        int32_t slices;
    } cases[] = {{0, 288}, {1, 192}, {2, 144}, {3, 72}, {-1, 72}, {4, 72}};
    for (const auto& c : cases) {
        EXPECT_EQ(CDropletBuilder::GetSliceCount(c.quality), c.slices) << c.quality;
    }
}

// The teardrop: a point at its tail, rising to its widest (about 2 e rows) at 70 % of its
// length, then falling faster to a round nose.
TEST(DropletBuilderTest, ProfileIsATeardrop)
{
    // Three and twelve layers are the slice counts of qualities 3 and 0 above.
    for (int32_t layers : {3, 12}) {
        SCOPED_TRACE(layers);
        const int32_t slices = 24 * layers;
        EXPECT_EQ(CDropletBuilder::GetRowCount(0, slices, layers), 0);
        int32_t previous = 0, widest = 0;
        for (int32_t i = 0; i < slices; ++i) {
            const int32_t rows = CDropletBuilder::GetRowCount(i, slices, layers);
            // For 288 slices the peak slice is 201 (288 × 7 / 10). Rows must not shrink before it
            // and must not grow after slice 202, which leaves one slice next to the peak
            // unchecked.
            if (i < slices * 7 / 10) EXPECT_GE(rows, previous) << i;
            if (i > slices * 7 / 10 + 1) EXPECT_LE(rows, previous) << i;
            previous = rows;
            widest = std::max(widest, rows);
        }
        // For 12 layers the widest slice has 23 or 24 rows.
        EXPECT_GE(widest, 2 * layers - 1);
        EXPECT_LE(widest, 2 * layers);
        EXPECT_EQ(CDropletBuilder::GetRowCount(slices * 7 / 10, slices, layers), widest);
        EXPECT_LT(CDropletBuilder::GetRowCount(slices - 1, slices, layers), layers);
    }
}

// Along the direction, from the origin, moving at the speed; about two thirds of the lattice
// kept; turned by the frame (side, direction, side × direction).
TEST(DropletBuilderTest, DropletLiesAlongItsDirectionWithAThirdLeftOut)
{
    CDropletBuilder builder(7);
    const geometry::SVector3 origin{1.0f, 2.0f, 3.0f};
    const geometry::SVector3 direction{0.0f, 0.0f, 1.0f};
    const geometry::SVector3 side{1.0f, 0.0f, 0.0f};
    const float f = 0.01f;
    const int32_t layers = 12;
    // Quality 0 gives 12 layers and 288 slices spaced f = 0.01 apart, fired at speed 4 along +z.
    const auto particles = builder.Build(origin, direction, side, 4.0f, 0, f);
    // Every lattice point the profile allows, counted independently of the builder.
    size_t lattice = 0;
    const int32_t slices = 24 * layers;
    for (int32_t i = 0; i < slices; ++i) {
        const double u = static_cast<double>(i) / slices;
        // t falls from 1 to 0 over the first 70 % and rises back to 1 over the rest, so u = 0.7
        // gives t = 0 and the full 24 rows, while u = 0 gives none.
        const double t = u < 0.7 ? 1 - u / 0.7 : (u - 0.7) / 0.3;
        const int32_t rows = static_cast<int32_t>(std::floor(std::sqrt(1 - t * t) * 2 * layers));
        for (int32_t j = 0; j < rows; ++j) {
            // Each row is trimmed as a circle of radius rows: for 24 rows, row 12 holds floor(24 ·
            // √0.75) = 20 points.
            lattice += static_cast<size_t>(
                std::floor(rows * std::sqrt(1.0 - double(j * j) / (rows * rows))));
        }
    }
    ASSERT_GT(lattice, 1000u);
    const double kept = static_cast<double>(particles.size()) / lattice;
    EXPECT_GT(kept, 0.6);
    // About two thirds of the counted lattice must survive, within 0.6 to 0.73.
    EXPECT_LT(kept, 0.73);
    for (const auto& p : particles) {
        EXPECT_GE(p.position[2], origin.z - 1e-4f);
        // The droplet's length along z is at most 288 slices × 0.01, so z stays below 3 + 2.88.
        EXPECT_LT(p.position[2], origin.z + slices * f);
        // Across: at most half the widest row each side, in both directions.
        EXPECT_LE(std::abs(p.position[0] - origin.x), layers * f + 1e-4f);
        EXPECT_LE(std::abs(p.position[1] - origin.y), layers * f + 1e-4f);
        // All the motion is along the direction, with no sideways velocity.
        EXPECT_FLOAT_EQ(p.velocity[0], 0.0f);
        EXPECT_FLOAT_EQ(p.velocity[1], 0.0f);
        EXPECT_FLOAT_EQ(p.velocity[2], 4.0f);
    }
}

TEST(FluidCSViewTest, OnlyTheFirst768CollidersReachTheBlocks)
{
    std::vector<geometry::SMatrix4> colliders;
    for (int k = 0; k < 800; ++k) {
        geometry::SMatrix4 placement;
        placement.SetTranslation({static_cast<float>(k), 0.0f, 0.0f});
        // Eight hundred spheres of radius 0.5, collider k placed at x = k, so any collider's slot
        // can be read back from its translation.
        colliders.push_back(CFluidCSView::MakeCollider(CFluidCSView::EColliderShape::Sphere,
                                                       {0.5f, 0.0f, 0.0f}, placement));
    }
    std::vector<float> transforms, inverses;
    CFluidCSView::MakeColliderBlocks(colliders, transforms, inverses);
    // The blocks hold 16 floats per collider, and their fixed size in bytes holds only the first
    // 768 of the 800.
    ASSERT_EQ(transforms.size() * 4, CFluidCSView::kColliderBlockBytes);
    ASSERT_EQ(inverses.size() * 4, CFluidCSView::kColliderBlockBytes);
    // Transposed: the translation is the fourth float of the first three columns.
    EXPECT_FLOAT_EQ(transforms[767 * 16 + 3], 767.0f);
    // The radius 0.5 scales the diagonal, so the inverse has 1 / 0.5 = 2 there and a translation
    // of -767 × 2 = -1534.
    EXPECT_FLOAT_EQ(transforms[767 * 16 + 0], 0.5f);
    EXPECT_FLOAT_EQ(inverses[767 * 16 + 3], -767.0f * 2.0f);
    EXPECT_FLOAT_EQ(inverses[767 * 16 + 0], 2.0f);
}

}  // namespace
