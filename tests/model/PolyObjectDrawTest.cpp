// Drawing polygon models offscreen: Gene dancing through wavefile_v2.vmd with IK and morphs,
// checked against where its bones are, frame to frame and run to run; and the pass rules that
// decide which materials a pass draws.
#include "model/PolyObject.h"

#include "PolyObjectFixture.h"
#include "TestData.h"

#include "foundation/TextConvert.h"
#include "graph/Graph.h"
#include "graph/RenderParam.h"
#include "graph/RenderTarget.h"
#include "graph/Surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using geometry::SMatrix4;
using geometry::SVector3;
using test::CPolyObjectTest;

constexpr int kSize = 128;

// A left-handed camera looking from `eye` at `at`, with y up.
SMatrix4 LookAt(const SVector3& eye, const SVector3& at)
{
    const SVector3 z = geometry::Normalize(at - eye);
    const SVector3 x = geometry::Normalize(geometry::Cross({0, 1, 0}, z));
    const SVector3 y = geometry::Cross(z, x);
    SMatrix4 view;
    const SVector3 axes[3] = {x, y, z};
    for (int column = 0; column < 3; ++column) {
        view.m[0][column] = axes[column].x;
        view.m[1][column] = axes[column].y;
        view.m[2][column] = axes[column].z;
        view.m[3][column] = -geometry::Dot(axes[column], eye);
    }
    return view;
}

SMatrix4 Perspective(float fovY, float nearZ, float farZ)
{
    const float scale = 1.0f / std::tan(fovY / 2);
    SMatrix4 projection;
    projection.m[0][0] = projection.m[1][1] = scale;
    projection.m[2][2] = farZ / (farZ - nearZ);
    projection.m[2][3] = 1;
    projection.m[3][2] = -nearZ * farZ / (farZ - nearZ);
    projection.m[3][3] = 0;
    return projection;
}

class CPolyObjectDrawTest : public CPolyObjectTest {
protected:
    void SetUp() override
    {
        CPolyObjectTest::SetUp();
        ASSERT_TRUE(target.Create(kSize, kSize, 3, 1, false));
        render.physicallyBased = 0;
        render.shadowOn = 0;
        render.eyePosition[1] = 0.8f;
        render.eyePosition[2] = -3.0f;
        pass.shaderManager = &shaders;
        pass.renderParam = &render;
        pass.view = LookAt({0, 0.8f, -3.0f}, {0, 0.8f, 0});
        pass.projection = Perspective(0.7f, 0.1f, 100.0f);
    }

    // Opaque materials, then translucent ones with alpha blending, into a cleared target.
    bool Render(CPolyObject& model, CSurfacePtr& image)
    {
        graph::CGraph& graph = Graph();
        bool isDrawn = target.Begin() && target.Clear(0, 0, 0, 0);
        target.ClearDepth();
        for (int translucent : {0, 1}) {
            graph.SetBlendMode(translucent);
            pass.translucent = translucent;
            isDrawn = isDrawn && model.Draw(pass, graph);
        }
        graph.SetBlendMode(0);
        isDrawn = target.End() && isDrawn;
        image.reset(new CSurface);
        image->Create(kSize, kSize, 32);
        return target.ReadBack(*image) && isDrawn;
    }

    // Where a model-space point lands in the target.
    void Project(const CPolyObject& model, const SVector3& point, int& x, int& y) const
    {
        const SVector3 world = geometry::TransformCoord(point, model.GetWorldMatrix());
        const SMatrix4 viewProjection = geometry::Multiply(pass.view, pass.projection);
        const float* m = &viewProjection.m[0][0];
        const float cx = world.x * m[0] + world.y * m[4] + world.z * m[8] + m[12];
        const float cy = world.x * m[1] + world.y * m[5] + world.z * m[9] + m[13];
        const float cw = world.x * m[3] + world.y * m[7] + world.z * m[11] + m[15];
        x = static_cast<int>((cx / cw + 1) * 0.5f * kSize);
        y = static_cast<int>((1 - cy / cw) * 0.5f * kSize);
    }

    // Whether anything was drawn within `radius` pixels of (x, y).
    static bool IsCoveredNear(const CSurface& image, int x, int y, int radius)
    {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= kSize || py >= kSize) continue;
                if (image.GetPixelAddress(px, py)[3] != 0) return true;
            }
        }
        return false;
    }

    static int CountCovered(const CSurface& image)
    {
        int count = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) count += image.GetPixelAddress(x, y)[3] != 0;
        }
        return count;
    }

    static bool IsSameImage(const CSurface& a, const CSurface& b)
    {
        for (int y = 0; y < kSize; ++y) {
            if (std::memcmp(a.GetPixelAddress(0, y), b.GetPixelAddress(0, y), kSize * 4) != 0) {
                return false;
            }
        }
        return true;
    }

    // One frame of the scene for a model: morph weights, motion time, the animation step and
    // the device update, as the scene drives them.
    void Step(CPolyObject& model, double milliseconds, float elapsed)
    {
        model.ApplyMorphWeights();
        model.GetCurrentMotion()->SetTime(milliseconds);
        model.Update(elapsed, CPolyObject::kMorphCPU);
        ASSERT_TRUE(model.UpdateDevice(CPolyObject::kMorphCPU, Graph(), nullptr))
            << model.GetErrorText();
    }

    // Gene through the dance, one image per time.
    void RenderDance(const std::vector<double>& times, std::vector<CSurfacePtr>& images,
                     CPolyObject& gene)
    {
        ASSERT_TRUE(LoadCharacter(gene, test::TestDataInternalPath("gene/Gene_light.pmx")));
        ASSERT_TRUE(gene.SetMotion(
            test::TestDataInternalPath("three-mmd-examples/vmd/wavefile_v2.vmd"), nullptr));
        Step(gene, 0, 600);  // past the 500 ms fade from the bind pose
        for (double time : times) {
            Step(gene, time, 33);
            images.emplace_back();
            ASSERT_TRUE(Render(gene, images.back()));
        }
    }

    graph::CRenderTarget target{&Graph()};
    CRenderParam render;
    SPolyDrawPass pass;
};

TEST_F(CPolyObjectDrawTest, GeneDancesWhereItsBonesAreAndTheSameTwice)
{
    const std::vector<double> times = {3000, 7000, 12000, 20000};
    std::vector<CSurfacePtr> first, second;
    CPolyObject gene, again;
    RenderDance(times, first, gene);
    RenderDance(times, second, again);
    ASSERT_EQ(first.size(), times.size());
    ASSERT_EQ(second.size(), times.size());

    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_TRUE(IsSameImage(*first[i], *second[i])) << "time " << times[i];
        const int covered = CountCovered(*first[i]);
        EXPECT_GT(covered, 500) << "time " << times[i];
        EXPECT_LT(covered, kSize * kSize / 2) << "time " << times[i];
        if (i > 0) EXPECT_FALSE(IsSameImage(*first[i - 1], *first[i])) << "time " << times[i];
    }
    // At the last time the head, hands and feet are drawn where the skeleton puts them, and the
    // corners stay empty.
    const CSurface& last = *first.back();
    for (const char* name : {"頭", "左手首", "右手首", "左足首", "右足首", "上半身"}) {
        const CPolyBone* bone = gene.GetSkeleton().FindBone(text::Utf8ToCp932(name));
        ASSERT_NE(bone, nullptr) << name;
        int x = 0, y = 0;
        Project(gene, bone->GetWorldPosition(), x, y);
        EXPECT_TRUE(IsCoveredNear(last, x, y, 2)) << name << " at " << x << ", " << y;
    }
    for (int corner : {0, kSize - 1}) {
        EXPECT_FALSE(IsCoveredNear(last, corner, corner, 3));
        EXPECT_FALSE(IsCoveredNear(last, kSize - 1 - corner, corner, 3));
    }
}

// Channel values that differ by more than 2 between two images.
int CountDifferences(const CSurface& a, const CSurface& b)
{
    int differing = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            for (int c = 0; c < 4; ++c) {
                differing += std::abs(a.GetPixelAddress(x, y)[c] - b.GetPixelAddress(x, y)[c]) > 2;
            }
        }
    }
    return differing;
}

TEST_F(CPolyObjectDrawTest, MotionMorphsMoveTheFaceOnTheCPUAndOnTheDevice)
{
    CPolyObject gene;
    std::vector<CSurfacePtr> images;
    RenderDance({7000}, images, gene);
    ASSERT_NE(gene.GetCurrentMotion(), nullptr);
    EXPECT_FALSE(gene.GetMorphWeights().GetMotionWeights().empty());
    ASSERT_FALSE(gene.GetMorphWeights().GetActiveVertexMorphs().empty());
    EXPECT_NE(gene.GetMorphWeights().GetMorphedVertexBuffer(), nullptr);

    // A close look at the face, drawn with each morph mode at the same pose.
    const CPolyBone* head = gene.GetSkeleton().FindBone(text::Utf8ToCp932("頭"));
    ASSERT_NE(head, nullptr);
    const SVector3 face = head->GetWorldPosition() + SVector3{0, 0.07f, 0};
    pass.view = LookAt(face + SVector3{0, 0, -0.6f}, face);
    auto renderWith = [&](int morphMode, CSurfacePtr& image) {
        gene.ApplyMorphWeights();
        gene.Update(0, morphMode);
        ASSERT_TRUE(gene.UpdateDevice(morphMode, Graph(), nullptr)) << gene.GetErrorText();
        ASSERT_TRUE(Render(gene, image));
    };
    CSurfacePtr onCPU, onDevice, plain;
    renderWith(CPolyObject::kMorphCPU, onCPU);
    renderWith(CPolyObject::kMorphDevice, onDevice);
    EXPECT_NE(gene.GetMorphWeights().GetDeviceVertexBuffer(), nullptr);
    EXPECT_EQ(gene.GetMorphWeights().GetMorphedVertexBuffer(), nullptr);
    // With morphs off the motion's morph track is not read and the base vertices are drawn.
    renderWith(CPolyObject::kMorphOff, plain);
    EXPECT_EQ(gene.GetMorphWeights().GetMorphedVertexBuffer(), nullptr);
    EXPECT_EQ(gene.GetMorphWeights().GetDeviceVertexBuffer(), nullptr);
    EXPECT_TRUE(gene.GetMorphWeights().GetActiveVertexMorphs().empty());

    const int morphed = CountDifferences(*onCPU, *plain);
    EXPECT_GT(morphed, 40);
    EXPECT_LT(CountDifferences(*onCPU, *onDevice), morphed / 10);
}

TEST_F(CPolyObjectDrawTest, PassesDrawOnlyTheirMaterials)
{
    CPolyObject model;
    ASSERT_TRUE(LoadCharacter(model, WriteSmallModel()));
    pass.view = LookAt({0.8f, 0.4f, -2.0f}, {0.8f, 0.4f, 0});
    CSurfacePtr image;
    auto drawn = [&](int translucent) {
        graph::CGraph& graph = Graph();
        target.Begin();
        target.Clear(0, 0, 0, 0);
        target.ClearDepth();
        pass.translucent = translucent;
        EXPECT_TRUE(model.Draw(pass, graph));
        target.End();
        image.reset(new CSurface);
        image->Create(kSize, kSize, 32);
        EXPECT_TRUE(target.ReadBack(*image));
        return CountCovered(*image);
    };
    // The texture is opaque and diffuse alpha is 1: only the opaque pass draws the triangle.
    EXPECT_GT(drawn(0), 100);
    EXPECT_EQ(drawn(1), 0);
    // A colour factor with alpha below 1 makes it translucent.
    pass.colourFactor[3] = 0.5f;
    EXPECT_EQ(drawn(0), 0);
    EXPECT_GT(drawn(1), 100);
    pass.colourFactor[3] = 1.0f;
    // Hidden materials and water materials outside the water pass are skipped.
    model.GetMaterials()[0]->isVisible = 0;
    EXPECT_EQ(drawn(0), 0);
    model.GetMaterials()[0]->isVisible = 1;
    model.GetMaterials()[0]->isWater = 1;
    EXPECT_EQ(drawn(0), 0);
    render.waterPass = 1;
    EXPECT_GT(drawn(0) + drawn(1), 100);
    render.waterPass = 0;
    model.GetMaterials()[0]->isWater = 0;
    // The shadow pass draws shadow casters only.
    pass.pass = EPolyPass::Shadow;
    EXPECT_GT(drawn(0), 100);
    model.GetMaterials()[0]->isShadowCaster = 0;
    EXPECT_EQ(drawn(0), 0);
    // The edge pass follows the translucent pass for materials with an edge; it draws the back
    // faces, so from behind the one-sided triangle shows only its edge.
    pass.pass = EPolyPass::Colour;
    pass.view = LookAt({0.8f, 0.4f, 2.0f}, {0.8f, 0.4f, 0});
    EXPECT_EQ(drawn(1), 0);
    pass.isOutlineEnabled = true;
    EXPECT_GT(drawn(1), 100);
    model.GetMaterials()[0]->edgeWidth = 0;
    EXPECT_EQ(drawn(1), 0);
}

}  // namespace
