/*
 * Checks that losing and recreating the device brings every kind of resource back. After OnLost
 * each shader, layout, buffer, texture, target and compute shader must report no device object and
 * refuse to draw. After OnRecreate they must exist again, with their stored sizes, sample counts
 * and contents, and draw the same pixels as before. Each test ends by recreating the device at the
 * fixture's size with one sample, because later tests share it.
 */
#include "DrawScene.h"
#include "GLFixture.h"
#include "TempFolder.h"
#include "graph/ComputeShader.h"
#include "graph/ConstantBuffer.h"
#include "graph/StructuredBuffer.h"

#include <unistd.h>
#include <cstring>
#include <filesystem>

namespace {

class GraphRebuildTest : public test::CGLFixture {};

// Each row is compared from its own start address, so any bytes between rows are never compared.
bool SameImages(const CSurface& a, const CSurface& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int y = 0; y < a.GetHeight(); ++y) {
        if (std::memcmp(a.GetPixelAddress(0, y), b.GetPixelAddress(0, y),
                        static_cast<size_t>(a.GetWidth()) * a.GetBytesPerPixel()) != 0) {
            return false;
        }
    }
    return true;
}

TEST_F(GraphRebuildTest, EveryResourceComesBackAndDrawsTheSame)
{
    graph::CGraph& graph = Graph();
    test::CDrawScene scene(graph);
    CSurfacePtr checker(test::MakeCheckerImage());
    ASSERT_TRUE(scene.Create(test::FullQuad(), test::QuadIndices(), checker.get(), 3, 4));
    graph::CConstantBuffer constants(&graph);
    ASSERT_TRUE(constants.Create(64));
    const uint32_t words[4] = {1, 2, 3, 4};
    graph::CStructuredBuffer structured(&graph);
    ASSERT_TRUE(structured.Create(words, 4, 4, 2));
    graph::CStructuredBuffer raw(&graph);
    // A buffer created without initial data, which must also be rebuilt.
    ASSERT_TRUE(raw.Create(nullptr, 4, 64, 3));
    std::vector<uint8_t> fill = ReadShader("Fill.comp");
    graph::CComputeShader compute(&graph);
    ASSERT_TRUE(compute.Create(fill.data(), static_cast<uint32_t>(fill.size()), 16));
    // Kept only to compare addresses after recreation.
    graph::CTexture* ramp = graph.GetToonTexture(7);

    CSurfacePtr before;
    ASSERT_TRUE(scene.DrawAndRead({1, 0.5f, 1, 1}, before));

    ASSERT_TRUE(graph.OnLost());
    EXPECT_FALSE(graph.IsCreated());
    EXPECT_FALSE(scene.shader.IsCreated());
    EXPECT_FALSE(scene.layout.IsCreated());
    EXPECT_FALSE(scene.vertices.IsCreated());
    EXPECT_FALSE(scene.indices.IsCreated());
    EXPECT_EQ(scene.texture.GetTexture(), 0u);
    EXPECT_EQ(scene.target.GetTexture(), 0u);
    EXPECT_EQ(constants.GetBuffer(), 0u);
    EXPECT_FALSE(structured.IsCreated());
    EXPECT_FALSE(compute.IsCreated());
    CSurfacePtr refused;
    // While lost, drawing has to fail rather than use released objects.
    EXPECT_FALSE(scene.DrawAndRead({1, 0.5f, 1, 1}, refused));

    // A new window size: the target keeps its own stored size.
    ASSERT_TRUE(graph.OnRecreate(80, 48, 1)) << graph.GetError();
    EXPECT_EQ(graph.GetWidth(), 80);
    EXPECT_TRUE(scene.shader.IsCreated());
    EXPECT_TRUE(scene.layout.IsCreated());
    EXPECT_EQ(scene.target.GetWidth(), kWidth);
    EXPECT_TRUE(scene.target.IsMultisampled());
    EXPECT_NE(constants.GetBuffer(), 0u);
    EXPECT_TRUE(structured.IsCreated());
    EXPECT_TRUE(raw.IsCreated());
    EXPECT_TRUE(compute.IsCreated());
    EXPECT_NE(graph.GetToonTexture(7), nullptr);
    EXPECT_NE(graph.GetToonTexture(7), ramp);  // the device's own ramps are made anew
    std::vector<uint8_t> kept;
    // The structured buffer's contents survive the loss: the four words given at creation read
    // back unchanged.
    ASSERT_TRUE(structured.Read(kept));
    EXPECT_EQ(std::memcmp(kept.data(), words, sizeof(words)), 0);

    CSurfacePtr after;
    ASSERT_TRUE(scene.DrawAndRead({1, 0.5f, 1, 1}, after));
    // Same pixels after the rebuild, including the 4-sample target, whose multisampling was
    // checked above.
    EXPECT_TRUE(SameImages(*before, *after));

    // Puts the device back at the fixture's size, since it is now 80 wide.
    ASSERT_TRUE(graph.OnLost());
    ASSERT_TRUE(graph.OnRecreate(kWidth, kHeight, 1));
}

TEST_F(GraphRebuildTest, BackBufferIsMultisampledOnlyWhenAsked)
{
    graph::CGraph& graph = Graph();
    for (int requested : {0, 1, 8}) {
        ASSERT_TRUE(graph.OnLost());
        ASSERT_TRUE(graph.OnRecreate(kWidth, kHeight, requested));
        // Both 0 and 1 give one sample; 8 is reduced to 4.
        EXPECT_EQ(graph.GetSampleCount(), requested == 8 ? 4 : 1);
        graph.ClearBackBuffer(0, 1, 0, 1);
        CSurfacePtr image(new CSurface);
        image->Create(kWidth, kHeight, 32);
        ASSERT_TRUE(graph.ReadBackBuffer(*image));
        // The cleared green must read back the same whatever the sample count.
        EXPECT_EQ(test::PixelAt(*image, 5, 5), (std::vector<int>{0, 255, 0, 255}));
        graph.Present();
    }
    ASSERT_TRUE(graph.OnLost());
    ASSERT_TRUE(graph.OnRecreate(kWidth, kHeight, 1));
}

TEST_F(GraphRebuildTest, MissingSeventhToonRampFailsInit)
{
    test::CTempFolder folder;
    const std::filesystem::path programFolder = std::filesystem::current_path();
    std::filesystem::create_directories(folder.GetOsPath() + "/SystemData");
    // Copies toon ramps 1 to 10 except 7 into the temporary folder's SystemData.
    for (int n = 1; n <= 10; ++n) {
        if (n == 7) continue;
        char name[32];
        std::snprintf(name, sizeof(name), "SystemData/toon%02d.bmp", n);
        std::filesystem::copy_file(programFolder / name, folder.GetOsPath() + "/" + name);
    }
    // Ramps are looked up relative to the working folder, so moving into the temporary folder
    // makes ramp 7 missing.
    ASSERT_EQ(chdir(folder.GetOsPath().c_str()), 0);
    {
        graph::CGraph other;
        EXPECT_FALSE(other.Init(&GetWindow(), 32, 32, true, 1));
        EXPECT_FALSE(other.IsCreated());
        EXPECT_EQ(other.GetToonTexture(1), nullptr);
        EXPECT_FALSE(other.GetError().empty());
    }
    ASSERT_EQ(chdir(programFolder.c_str()), 0);
    // Hands the context back to the shared device before any later test draws.
    ASSERT_TRUE(Graph().MakeCurrent());
}

}  // namespace
