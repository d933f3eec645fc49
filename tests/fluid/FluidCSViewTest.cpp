// The fluid on the device: the capacity and the particle buffer as droplets are added, and
// droplets stepped under gravity onto box colliders, with the particles read back.
#include "fluid/FluidCSView.h"

#include "GLFixture.h"

#include "fluid/DropletBuilder.h"
#include "fluid/Fluid.h"
#include "graph/RenderTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using fluid::CFluidCSView;
using fluid::SDropletParticle;
using fluid::SFluidParticle;

std::vector<SDropletParticle> Line(size_t count, float x)
{
    std::vector<SDropletParticle> particles(count);
    for (size_t i = 0; i < count; ++i) {
        particles[i].position[0] = x;
        particles[i].position[1] = 0.001f * static_cast<float>(i);
        particles[i].velocity[2] = 1.0f;
    }
    return particles;
}

class FluidCSViewDeviceTest : public test::CGLFixture {
protected:
    void SetUp() override
    {
        test::CGLFixture::SetUp();
        if (!Graph().HasComputeShader50()) GTEST_SKIP() << "no compute shaders";
        ASSERT_TRUE(m_view.Create(Graph())) << m_view.GetErrorText();
        // A probe that saw nothing: every particle falls freely unless a body stops it.
        m_probe = std::make_unique<graph::CRenderTarget>(&Graph());
        ASSERT_TRUE(m_probe->Create(512, 512, 4, 1, true));
        ASSERT_TRUE(m_probe->Clear(1.0f, 0.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        m_probe.reset();
        m_view.Clear();
    }
    // A droplet fired straight down from `height` above the origin at 2 m/s.
    void FireDown(float height)
    {
        fluid::CDropletBuilder builder(11);
        const auto droplet =
            builder.Build({0.0f, height, 0.0f}, {0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.0f, 3,
                          m_fluid.GetParticleRadius());
        m_view.SetDomainSize(256.0f * std::max(m_fluid.GetKernelRadius(), 0.01f));
        ASSERT_TRUE(m_view.AddParticles(droplet, Graph()));
        ASSERT_TRUE(m_view.CreateBuffers(Graph()));
    }
    void Step(int steps, const std::vector<geometry::SMatrix4>& colliders)
    {
        fluid::SFluidStepView view;
        view.viewer.SetTranslation({0.0f, -1.0f, 2.0f});
        m_view.SetReference({0.0f, 1.0f, 0.0f});
        for (int i = 0; i < steps; ++i) {
            ASSERT_TRUE(m_view.Step(view, colliders, m_fluid, *m_probe, Graph()))
                << m_view.GetErrorText();
        }
    }

    fluid::CFluid m_fluid;
    CFluidCSView m_view;
    std::unique_ptr<graph::CRenderTarget> m_probe;
};

TEST_F(FluidCSViewDeviceTest, AddingParticlesGrowsTheCapacityAndKeepsWhatWasThere)
{
    ASSERT_TRUE(m_view.AddParticles(Line(512, 1.0f), Graph()));
    EXPECT_EQ(m_view.GetCount(), 512u);
    EXPECT_EQ(m_view.GetCapacity(), 512u);
    ASSERT_TRUE(m_view.AddParticles(Line(1, 2.0f), Graph()));
    EXPECT_EQ(m_view.GetCount(), 513u);
    EXPECT_EQ(m_view.GetCapacity(), 1024u);
    ASSERT_TRUE(m_view.CreateBuffers(Graph()));
    std::vector<SFluidParticle> particles;
    ASSERT_TRUE(m_view.ReadParticles(particles));
    ASSERT_EQ(particles.size(), 513u);
    EXPECT_FLOAT_EQ(particles[511].position.x, 1.0f);
    EXPECT_FLOAT_EQ(particles[511].position.y, 0.511f);
    EXPECT_FLOAT_EQ(particles[512].position.x, 2.0f);
    EXPECT_FLOAT_EQ(particles[512].velocity.z, 1.0f);
    m_view.Clear();
    EXPECT_EQ(m_view.GetCount(), 0u);
    EXPECT_EQ(m_view.GetCapacity(), 0u);
}

// A box 1 m square whose top is at y = 0 under a droplet falling from 0.1 m, among 800
// colliders (the others far away) at slot 767 or 768: the droplet stops on it unless it lies
// beyond the first 768.
TEST_F(FluidCSViewDeviceTest, ADropletStopsOnABoxAmongTheFirst768Colliders)
{
    geometry::SMatrix4 below;
    below.SetTranslation({0.0f, -0.05f, 0.0f});
    const geometry::SMatrix4 box =
        CFluidCSView::MakeCollider(CFluidCSView::EColliderShape::Box, {0.5f, 0.05f, 0.5f}, below);
    geometry::SMatrix4 far;
    far.SetTranslation({100.0f, 0.0f, 0.0f});
    const geometry::SMatrix4 elsewhere =
        CFluidCSView::MakeCollider(CFluidCSView::EColliderShape::Sphere, {0.1f, 0, 0}, far);
    const struct {
        size_t boxSlot;
        bool isStopped;
    } cases[] = {{767, true}, {768, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxSlot);
        std::vector<geometry::SMatrix4> colliders(800, elsewhere);
        colliders[c.boxSlot] = box;
        m_view.Clear();
        FireDown(0.1f);
        // 1 ÷ 12 s: long enough for the whole droplet to fall 0.1 m and more.
        Step(20, colliders);
        EXPECT_EQ(m_view.GetLastColliderCount(), 768u);
        std::vector<SFluidParticle> particles;
        ASSERT_TRUE(m_view.ReadParticles(particles));
        ASSERT_GT(particles.size(), 100u);
        size_t below = 0, onTop = 0;
        for (const SFluidParticle& p : particles) {
            if (p.position.y < -0.001f) ++below;
            if (p.position.y >= -0.001f && p.position.y < 0.03f && p.velocity.y > -0.2f) ++onTop;
        }
        if (c.isStopped) {
            EXPECT_EQ(below, 0u);
            EXPECT_GT(onTop, particles.size() * 9 / 10);
        } else {
            EXPECT_GT(below, particles.size() * 99 / 100);
        }
    }
}

}  // namespace
