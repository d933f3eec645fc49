// The vertex morph paths on a real model: the CPU path against positions computed here from the
// PMX records, the compute-shader path against the CPU path, read back from the device, and
// when each path's buffers exist.
#include "model/PolyMorphList.h"
#include "model/PolyMorphShader.h"
#include "model/PolyMorphWeights.h"

#include "GLFixture.h"
#include "TempFolder.h"
#include "TestData.h"

#include "graph/StructuredBuffer.h"
#include "graph/VertexBuffer.h"
#include "mmd/PMXData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kLoadScale = 0.079f;
constexpr uint32_t kStride = 80;  // 20 values per vertex, as a model with bones lays them out
constexpr uint32_t kValues = kStride / 4;

class PolyMorphVerticesTest : public test::CGLFixture {
protected:
    static void SetUpTestSuite()
    {
        s_pmx = new mmd::CPMXData;
        ASSERT_TRUE(s_pmx->Load(test::TestDataInternalPath("gene/Gene_light.pmx")));
    }
    static void TearDownTestSuite()
    {
        delete s_pmx;
        s_pmx = nullptr;
    }

    void SetUp() override
    {
        test::CGLFixture::SetUp();
        ASSERT_NE(s_pmx, nullptr);
        ASSERT_TRUE(m_list.Build(*s_pmx, kLoadScale));
        m_weights.Attach(&m_list);
        // Position first, then values that tell the vertex and the slot apart.
        const auto& vertices = s_pmx->GetVertices();
        m_base.resize(vertices.size() * kValues);
        for (size_t v = 0; v < vertices.size(); ++v) {
            for (uint32_t k = 0; k < kValues; ++k) {
                m_base[v * kValues + k] =
                    k < 3 ? vertices[v].position[k] * kLoadScale : static_cast<float>(v * 100 + k);
            }
        }
        for (size_t i = 0; i < s_pmx->GetMorphs().size(); ++i) {
            if (s_pmx->GetMorphs()[i].type == mmd::PMX_MORPH_VERTEX) m_vertexMorphs.push_back(i);
        }
        ASSERT_GE(m_vertexMorphs.size(), 3u) << "Gene has facial vertex morphs";
    }

    SBaseVertices Base() const
    {
        return {reinterpret_cast<const uint8_t*>(m_base.data()), kStride,
                static_cast<uint32_t>(m_base.size() / kValues)};
    }

    // Three morphs of different weights, the first given twice (its first weight counts).
    void ApplyThreeMorphs()
    {
        const auto& morphs = s_pmx->GetMorphs();
        m_weights.ClearActiveMorphs();
        m_weights.ApplyMorph(morphs[m_vertexMorphs[0]].name, 1.0f);
        m_weights.ApplyMorph(morphs[m_vertexMorphs[1]].name, 0.5f);
        m_weights.ApplyMorph(morphs[m_vertexMorphs[2]].name, -0.25f);
        m_weights.ApplyMorph(morphs[m_vertexMorphs[0]].name, 0.75f);
    }

    // The base positions plus weight × offset × load scale for every raw PMX offset.
    std::vector<float> ExpectedVertices() const
    {
        std::vector<float> expected = m_base;
        const auto& morphs = s_pmx->GetMorphs();
        const float weights[] = {1.0f, 0.5f, -0.25f};
        for (int m = 0; m < 3; ++m) {
            for (const mmd::SPMXVertexOffset& offset : morphs[m_vertexMorphs[m]].vertexOffsets) {
                for (int k = 0; k < 3; ++k) {
                    expected[offset.vertex * kValues + k] +=
                        weights[m] * (offset.position[k] * kLoadScale);
                }
            }
        }
        return expected;
    }

    static std::vector<float> AsFloats(const std::vector<uint8_t>& bytes)
    {
        std::vector<float> values(bytes.size() / 4);
        std::memcpy(values.data(), bytes.data(), values.size() * 4);
        return values;
    }

    static void ExpectVertices(const std::vector<float>& actual, const std::vector<float>& expected,
                               float tolerance)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            if (i % kValues < 3) {
                ASSERT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
            } else {
                ASSERT_EQ(actual[i], expected[i]) << "value " << i;
            }
        }
    }

    static mmd::CPMXData* s_pmx;
    CPolyMorphList m_list;
    CPolyMorphWeights m_weights;
    std::vector<float> m_base;
    std::vector<size_t> m_vertexMorphs;
};

mmd::CPMXData* PolyMorphVerticesTest::s_pmx = nullptr;

TEST_F(PolyMorphVerticesTest, CPUPathAddsWeightedOffsetsToTheBasePositions)
{
    ApplyThreeMorphs();
    ASSERT_EQ(m_weights.GetActiveVertexMorphs().size(), 3u);
    ASSERT_TRUE(m_weights.UpdateVertices(kMorphModeCPU, &Graph(), Base())) << m_weights.GetError();
    std::vector<float> expected = ExpectedVertices();
    ASSERT_NE(expected, m_base) << "the morphs move some vertices";
    ExpectVertices(AsFloats(m_weights.GetVertices().GetMorphedVertices()), expected, 1e-6f);
    ASSERT_NE(m_weights.GetMorphedVertexBuffer(), nullptr);
    EXPECT_EQ(m_weights.GetMorphedVertexBuffer()->GetVertexCount(), Base().vertexCount);
    EXPECT_EQ(m_weights.GetDeviceVertexBuffer(), nullptr);

    // A second frame with one morph fewer rewrites the same buffer from the base.
    graph::CVertexBuffer* buffer = m_weights.GetMorphedVertexBuffer();
    m_weights.ClearActiveMorphs();
    m_weights.ApplyMorph(s_pmx->GetMorphs()[m_vertexMorphs[1]].name, 0.5f);
    ASSERT_TRUE(m_weights.UpdateVertices(kMorphModeCPU, &Graph(), Base()));
    EXPECT_EQ(m_weights.GetMorphedVertexBuffer(), buffer);
    std::vector<float> morphed = AsFloats(m_weights.GetVertices().GetMorphedVertices());
    for (const mmd::SPMXVertexOffset& offset :
         s_pmx->GetMorphs()[m_vertexMorphs[0]].vertexOffsets) {
        bool isShared = false;
        for (const auto& other : s_pmx->GetMorphs()[m_vertexMorphs[1]].vertexOffsets)
            isShared |= other.vertex == offset.vertex;
        if (!isShared) ASSERT_EQ(morphed[offset.vertex * kValues], m_base[offset.vertex * kValues]);
    }

    // No active vertex morph: drawing goes back to the base buffer.
    m_weights.ClearActiveMorphs();
    ASSERT_TRUE(m_weights.UpdateVertices(kMorphModeCPU, &Graph(), Base()));
    EXPECT_EQ(m_weights.GetMorphedVertexBuffer(), nullptr);
    EXPECT_TRUE(m_weights.GetVertices().GetMorphedVertices().empty());
}

TEST_F(PolyMorphVerticesTest, DevicePathGivesTheVerticesOfTheCPUPath)
{
    ASSERT_TRUE(Graph().HasComputeShader50());
    ApplyThreeMorphs();
    ASSERT_TRUE(m_weights.UpdateVertices(kMorphModeCPU, &Graph(), Base()));
    std::vector<float> cpu = AsFloats(m_weights.GetVertices().GetMorphedVertices());
    ASSERT_NE(cpu, m_base);

    for (int frame = 0; frame < 2; ++frame) {  // the second frame starts again from the base
        ASSERT_TRUE(m_weights.UpdateVertices(kMorphModeDevice, &Graph(), Base()))
            << m_weights.GetError();
        EXPECT_EQ(m_weights.GetMorphedVertexBuffer(), nullptr) << "the CPU path is released";
        ASSERT_NE(m_weights.GetDeviceVertexBuffer(), nullptr);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(m_weights.GetDeviceVertexBuffer()->Read(bytes));
        ExpectVertices(AsFloats(bytes), cpu, 1e-6f);
    }

    m_weights.ClearActiveMorphs();
    ASSERT_TRUE(m_weights.UpdateVertices(kMorphModeDevice, &Graph(), Base()));
    EXPECT_EQ(m_weights.GetDeviceVertexBuffer(), nullptr);
}

// Mode 0 moves nothing and releases both paths, whatever is active.
TEST_F(PolyMorphVerticesTest, MorphModeOffReleasesBothPaths)
{
    ApplyThreeMorphs();
    ASSERT_TRUE(m_weights.UpdateVertices(kMorphModeDevice, &Graph(), Base()));
    ASSERT_NE(m_weights.GetDeviceVertexBuffer(), nullptr);
    ASSERT_TRUE(m_weights.UpdateVertices(kMorphModeOff, &Graph(), Base()));
    EXPECT_EQ(m_weights.GetDeviceVertexBuffer(), nullptr);
    EXPECT_EQ(m_weights.GetMorphedVertexBuffer(), nullptr);
    ASSERT_TRUE(m_weights.UpdateVertices(kMorphModeCPU, &Graph(), Base()));
    ASSERT_TRUE(m_weights.UpdateVertices(kMorphModeOff, &Graph(), Base()));
    EXPECT_EQ(m_weights.GetMorphedVertexBuffer(), nullptr);
}

// Base vertices that do not hold what a morph names fail the frame in both modes, with a text,
// and leave no morphed buffer behind.
TEST_F(PolyMorphVerticesTest, BaseVerticesTooSmallForAMorphFailTheFrame)
{
    ApplyThreeMorphs();
    int32_t highest = 0;
    for (const SActiveMorph& active : m_weights.GetActiveVertexMorphs())
        highest = std::max(highest, active.morph->GetMaxVertex());
    const SBaseVertices cases[] = {
        {Base().bytes, kStride, static_cast<uint32_t>(highest)},
        {Base().bytes, 10, Base().vertexCount},
        {Base().bytes, 82, Base().vertexCount},
        {nullptr, kStride, Base().vertexCount},
    };
    for (int32_t mode : {kMorphModeCPU, kMorphModeDevice}) {
        for (const SBaseVertices& base : cases) {
            ASSERT_TRUE(m_weights.UpdateVertices(mode, &Graph(), Base()));
            EXPECT_FALSE(m_weights.UpdateVertices(mode, &Graph(), base));
            EXPECT_FALSE(m_weights.GetError().empty());
            EXPECT_EQ(m_weights.GetMorphedVertexBuffer(), nullptr);
            EXPECT_EQ(m_weights.GetDeviceVertexBuffer(), nullptr);
        }
    }
    EXPECT_FALSE(m_weights.UpdateVertices(7, &Graph(), Base()));
}

TEST_F(PolyMorphVerticesTest, MorphShaderComesFromItsArchive)
{
    CPolyMorphShader shader;
    EXPECT_FALSE(shader.Create(&Graph(), "SystemData\\NoSuchMorphShader.sha"));
    EXPECT_NE(shader.GetError().find("NoSuchMorphShader.sha"), std::string::npos);
    EXPECT_FALSE(shader.IsCreated());
    ASSERT_TRUE(shader.Create(&Graph())) << shader.GetError();
    EXPECT_TRUE(shader.IsCreated());
}

// A program folder without the morph shader archive: the device path fails every frame with the
// archive's name and leaves no buffer; the CPU path still works.
TEST_F(PolyMorphVerticesTest, DevicePathFailsWithoutTheMorphShaderArchive)
{
    test::CTempFolder folder;
    test::CCurrentFolderScope scope(folder.GetOsPath());
    ApplyThreeMorphs();
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_FALSE(m_weights.UpdateVertices(kMorphModeDevice, &Graph(), Base()));
        EXPECT_NE(m_weights.GetError().find("MorphShader.sha"), std::string::npos)
            << m_weights.GetError();
        EXPECT_EQ(m_weights.GetDeviceVertexBuffer(), nullptr);
    }
    EXPECT_TRUE(m_weights.UpdateVertices(kMorphModeCPU, &Graph(), Base()));
}

// Groups: P / 512 where P is the power of two at or above the count rounded up to 512.
TEST(PolyMorphShaderTest, GroupCounts)
{
    const struct {
        uint32_t count, groups;
    } cases[] = {{0, 0},
                 {1, 1},
                 {512, 1},
                 {513, 2},
                 {1025, 4},
                 {1536, 4},
                 {2049, 8},
                 {5000, 16},
                 {1u << 24, 32768},
                 {(1u << 24) + 1, 65535},
                 {0xFFFFFFFFu, 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(CPolyMorphShader::GetGroupCount(c.count), c.groups) << c.count;
}

}  // namespace
