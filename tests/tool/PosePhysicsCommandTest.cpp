// orrimo-tool pose --physics: the rigid bodies move the bones they drive, and only those.
#include "TestData.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kGene = "gene/Gene_light.pmx";
const char* const kDance = "three-mmd-examples/vmd/wavefile_v2.vmd";

// Sixteen numbers per bone line, after the index and the name.
std::vector<std::vector<double>> Matrices(const std::string& output)
{
    std::vector<std::vector<double>> matrices;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream numbers(line.substr(line.rfind('\t') + 1));
        std::vector<double> values;
        double value = 0.0;
        while (numbers >> value) values.push_back(value);
        matrices.push_back(values);
    }
    return matrices;
}

test::SToolRun Pose(const std::string& frame, const std::string& option)
{
    return test::RunTool("pose " + test::QuotedTestData(kGene) + " " +
                         test::QuotedTestData(kDance) + " " + frame + option);
}

TEST(PosePhysicsCommandTest, BodiesMoveTheirBonesAfterPlayingFromFrameZero)
{
    const test::SToolRun plain = Pose("45", "");
    const test::SToolRun physics = Pose("45", " --physics");
    ASSERT_EQ(plain.exitCode, 0) << plain.errors;
    ASSERT_EQ(physics.exitCode, 0) << physics.errors;
    const auto without = Matrices(plain.output);
    const auto with = Matrices(physics.output);
    ASSERT_EQ(with.size(), 224u);
    ASSERT_EQ(with.size(), without.size());
    size_t moved = 0;
    for (size_t bone = 0; bone < with.size(); ++bone) {
        ASSERT_EQ(with[bone].size(), 16u);
        bool differs = false;
        for (size_t i = 0; i < 16; ++i) {
            ASSERT_TRUE(std::isfinite(with[bone][i]));
            differs = differs || std::abs(with[bone][i] - without[bone][i]) > 1e-5;
        }
        if (differs) ++moved;
    }
    // The hair, skirt and accessory bones; the body's own bones stay as the motion puts them.
    EXPECT_GT(moved, 10u);
    EXPECT_LT(moved, 120u);
    EXPECT_EQ(with[0], without[0]);

    // Nothing is simulated before the first step.
    EXPECT_EQ(Pose("0", " --physics").output, Pose("0", "").output);
    EXPECT_EQ(Pose("45", " --phys").exitCode, 2);
}

}  // namespace
