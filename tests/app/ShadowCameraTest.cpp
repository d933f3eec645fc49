#include "app/ShadowCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using geometry::SVector3;

SVector3 ToLightSpace(const CShadowCamera& camera, const SVector3& point)
{
    return geometry::TransformCoord(point, camera.GetShadowMatrix());
}

// The box's centre lies half-way along the light's depth in the middle of the map; every
// corner of the box lands inside the map and inside the depth range 0 … 1, and the side that
// faces the light is nearer than the side away from it.
TEST(ShadowCameraTest, TheLightsViewSpansTheBox)
{
    const struct {
        const char* name;
        SVector3 light;
        SVector3 forward;
    } cases[] = {
        {"scene light", {-0.35f, -0.87f, 0.35f}, {0, 0, 1}},
        {"light straight down", {0, -2, 0}, {0, 0, 1}},
        {"light along the view", {0, 0, 3}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CShadowCamera camera;
        camera.Add({1, 1, 0}, 1.0f);
        camera.AddBox({-2, 0, -1}, {0, 0.5f, 1});
        ASSERT_TRUE(camera.Fit(c.light, c.forward));
        EXPECT_FLOAT_EQ(camera.GetDiagonal(), std::sqrt(16.0f + 4.0f + 4.0f));
        const SVector3 centre = ToLightSpace(camera, {0, 1, 0});
        EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.z, 0.5f, 1e-5f);
        for (int corner = 0; corner < 8; ++corner) {
            const SVector3 p = ToLightSpace(
                camera,
                {corner & 1 ? 2.0f : -2.0f, corner & 2 ? 2.0f : 0.0f, corner & 4 ? 1.0f : -1.0f});
            EXPECT_LE(std::abs(p.x), 1.0f + 1e-5f) << corner;
            EXPECT_LE(std::abs(p.y), 1.0f + 1e-5f) << corner;
            EXPECT_GE(p.z, -1e-5f) << corner;
            EXPECT_LE(p.z, 1.0f + 1e-5f) << corner;
        }
        const SVector3 l = geometry::Normalize(c.light);
        EXPECT_LT(ToLightSpace(camera, SVector3{0, 1, 0} - l).z,
                  ToLightSpace(camera, SVector3{0, 1, 0} + l).z);
    }
}

// An empty box, or one of a single point, would scale by 1 ÷ 0: no light camera.
TEST(ShadowCameraTest, EmptyOrPointBoxesGiveNoCamera)
{
    CShadowCamera camera;
    EXPECT_TRUE(camera.IsEmpty());
    EXPECT_FALSE(camera.Fit({-1, -1, 1}, {0, 0, 1}));
    camera.Add({3, 2, 1}, 0.0f);
    EXPECT_FALSE(camera.IsEmpty());
    EXPECT_FALSE(camera.Fit({-1, -1, 1}, {0, 0, 1}));
    camera.Reset();
    EXPECT_TRUE(camera.IsEmpty());
}

}  // namespace
