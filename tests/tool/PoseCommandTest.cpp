// orrimo-tool pose on real files: the world matrices it prints against what the model and pose
// files say, read here with the file readers alone.
#include "TempFolder.h"
#include "TestData.h"
#include "ToolRun.h"

#include "foundation/TextConvert.h"
#include "mmd/PMXData.h"
#include "mmd/VMDData.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kLoadScale = 0.079;

using SPoseRun = test::SToolRun;

SPoseRun RunPose(const std::string& arguments)
{
    return test::RunTool("pose " + arguments);
}

std::string Quoted(const std::string& relative)
{
    return test::QuotedTestData(relative);
}

struct SBoneLine {
    size_t index = 0;
    std::string name;
    double m[4][4] = {};
};

// One line per bone: index, tab, name, tab, sixteen numbers row by row.
std::vector<SBoneLine> ParsePose(const std::string& output)
{
    std::vector<SBoneLine> bones;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        size_t firstTab = line.find('\t');
        size_t secondTab = line.find('\t', firstTab + 1);
        EXPECT_NE(secondTab, std::string::npos) << line;
        if (secondTab == std::string::npos) break;
        SBoneLine bone;
        bone.index = std::stoul(line.substr(0, firstTab));
        bone.name = line.substr(firstTab + 1, secondTab - firstTab - 1);
        std::istringstream values(line.substr(secondTab + 1));
        for (auto& row : bone.m) {
            for (double& value : row) values >> value;
        }
        EXPECT_FALSE(values.fail()) << line;
        std::string rest;
        EXPECT_FALSE(values >> rest) << "more than sixteen values: " << line;
        bones.push_back(bone);
    }
    return bones;
}

mmd::CPMXData LoadGene()
{
    mmd::CPMXData gene;
    EXPECT_TRUE(gene.Load(test::TestDataInternalPath("gene/Gene_light.pmx")));
    return gene;
}

bool SameMatrix(const SBoneLine& a, const SBoneLine& b)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (a.m[row][column] != b.m[row][column]) return false;
        }
    }
    return true;
}

// Without a motion every bone stands at its file position times the load scale, unrotated,
// listed in file order under its name.
TEST(PoseCommandTest, WithoutMotionGivesTheBindPose)
{
    mmd::CPMXData gene = LoadGene();
    SPoseRun run = RunPose(Quoted("gene/Gene_light.pmx") + " - 0");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<SBoneLine> bones = ParsePose(run.output);
    ASSERT_EQ(bones.size(), gene.GetBones().size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const mmd::SPMXBone& record = gene.GetBones()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(bones[i].index, i);
        EXPECT_EQ(bones[i].name, text::Cp932ToUtf8(record.name));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                EXPECT_NEAR(bones[i].m[row][column], row == column ? 1.0 : 0.0, 1e-6);
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(bones[i].m[3][axis], record.position[axis] * kLoadScale, 2e-6);
        }
        EXPECT_EQ(bones[i].m[3][3], 1.0);
    }
}

// A VPD pose on Gene: the centre bone, whose parent the pose leaves alone, takes the pose's
// rotation and moves by the pose's translation times the load scale.
TEST(PoseCommandTest, PoseFilePlacesTheCentreWhereItsKeySays)
{
    mmd::CPMXData gene = LoadGene();
    mmd::CVMDData pose;
    ASSERT_TRUE(pose.Load(test::TestDataInternalPath("three-mmd-examples/vpd/01.vpd")));
    const std::string centre = "\x83\x5A\x83\x93\x83\x5E\x81\x5B";  // "センター" in code page 932
    const mmd::SVMDBoneKey* key = nullptr;
    for (const mmd::SVMDBoneKey& candidate : pose.GetBoneKeys()) {
        if (pose.GetBoneNames()[candidate.nameNumber] == centre) key = &candidate;
    }
    ASSERT_NE(key, nullptr);
    size_t index = 0;
    while (index < gene.GetBones().size() && gene.GetBones()[index].name != centre) ++index;
    ASSERT_LT(index, gene.GetBones().size());

    SPoseRun run = RunPose(Quoted("gene/Gene_light.pmx") + " " +
                           Quoted("three-mmd-examples/vpd/01.vpd") + " 0");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<SBoneLine> bones = ParsePose(run.output);
    ASSERT_EQ(bones.size(), gene.GetBones().size());
    const SBoneLine& bone = bones[index];

    double x = key->rotation[0], y = key->rotation[1], z = key->rotation[2], w = key->rotation[3];
    const double rotation[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
        {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
        {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)},
    };
    ASSERT_GT(1.0 - rotation[0][0], 0.1);  // the key really turns the bone
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_NEAR(bone.m[row][column], rotation[row][column], 1e-5) << row << column;
        }
    }
    const float* bind = gene.GetBones()[index].position;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(bone.m[3][axis], (bind[axis] + key->position[axis]) * kLoadScale, 2e-6);
    }
}

// A dance motion moves the bones it turns, and the same command prints the same numbers again.
TEST(PoseCommandTest, MotionTurnsTheBonesItKeysAndRepeatsExactly)
{
    mmd::CPMXData gene = LoadGene();
    mmd::CVMDData motion;
    ASSERT_TRUE(motion.Load(test::TestDataInternalPath("gene/motion/22_apology.vmd")));
    std::vector<bool> isTurned(motion.GetBoneNames().size(), false);
    for (const mmd::SVMDBoneKey& key : motion.GetBoneKeys()) {
        if (key.rotation[3] < 0.999f) isTurned[key.nameNumber] = true;
    }

    SPoseRun bind = RunPose(Quoted("gene/Gene_light.pmx") + " - 0");
    std::string arguments =
        Quoted("gene/Gene_light.pmx") + " " + Quoted("gene/motion/22_apology.vmd") + " 20";
    SPoseRun first = RunPose(arguments);
    SPoseRun second = RunPose(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.output, second.output);
    std::vector<SBoneLine> rest = ParsePose(bind.output);
    std::vector<SBoneLine> posed = ParsePose(first.output);
    ASSERT_EQ(posed.size(), rest.size());

    size_t checked = 0;
    for (size_t n = 0; n < motion.GetBoneNames().size(); ++n) {
        if (!isTurned[n]) continue;
        for (size_t i = 0; i < gene.GetBones().size(); ++i) {
            if (gene.GetBones()[i].name != motion.GetBoneNames()[n]) continue;
            EXPECT_FALSE(SameMatrix(posed[i], rest[i])) << posed[i].name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20u);
}

// A frame past the motion's end wraps round as it does in the viewer, where motions loop; the
// last frame itself is not where it stops.
TEST(PoseCommandTest, AFramePastTheEndWrapsRound)
{
    mmd::CVMDData motion;
    ASSERT_TRUE(motion.Load(test::TestDataInternalPath("gene/motion/22_apology.vmd")));
    uint32_t lastFrame = 0;
    for (const mmd::SVMDBoneKey& key : motion.GetBoneKeys())
        lastFrame = std::max(lastFrame, key.frame);
    ASSERT_GT(lastFrame, 40u);

    const std::string files =
        Quoted("gene/Gene_light.pmx") + " " + Quoted("gene/motion/22_apology.vmd") + " ";
    SPoseRun inside = RunPose(files + "20");
    SPoseRun past = RunPose(files + std::to_string(lastFrame + 20));
    SPoseRun atEnd = RunPose(files + std::to_string(lastFrame));
    ASSERT_EQ(past.exitCode, 0) << past.errors;
    std::vector<SBoneLine> expected = ParsePose(inside.output);
    std::vector<SBoneLine> wrapped = ParsePose(past.output);
    std::vector<SBoneLine> end = ParsePose(atEnd.output);
    ASSERT_EQ(wrapped.size(), expected.size());
    ASSERT_EQ(end.size(), expected.size());
    // The motion's length is kept in whole milliseconds, so the wrapped frame may lie a few
    // hundredths of a frame off.
    double largest = 0.0;
    size_t differentFromEnd = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                largest = std::max(
                    largest, std::abs(wrapped[i].m[row][column] - expected[i].m[row][column]));
            }
        }
        if (!SameMatrix(wrapped[i], end[i])) ++differentFromEnd;
    }
    EXPECT_LT(largest, 2e-3);
    EXPECT_GT(differentFromEnd, 20u);
}

// A motion that only keys a morph: the model's bone morph of that name moves its bones by the
// morph's offsets times 0.079 times the weight, and their children with them.
TEST(PoseCommandTest, MotionMorphWeightDrivesBoneMorphs)
{
    const std::string wider = "\x83\x74\x83\x8C\x81\x5B\x83\x80\x8D\x4C";  // "フレーム広"
    mmd::CPMXData glasses;
    ASSERT_TRUE(
        glasses.Load(test::TestDataInternalPath("mmdagent-ex-example/glasses/glasses.pmx")));
    const mmd::SPMXMorph* morph = nullptr;
    for (const mmd::SPMXMorph& candidate : glasses.GetMorphs()) {
        if (candidate.name == wider) morph = &candidate;
    }
    ASSERT_NE(morph, nullptr);
    ASSERT_EQ(morph->type, mmd::PMX_MORPH_BONE);
    const std::vector<mmd::SPMXBone>& records = glasses.GetBones();
    std::vector<std::array<double, 3>> ownOffset(records.size(), {0.0, 0.0, 0.0});
    for (const mmd::SPMXBoneOffset& offset : morph->boneOffsets) {
        ASSERT_EQ(offset.rotation[3], 1.0f);  // a pure translation morph
        for (int axis = 0; axis < 3; ++axis)
            ownOffset[offset.bone][axis] += offset.translation[axis];
    }

    // A VMD with no bone keys and one morph key: "フレーム広" at half weight on frame 0.
    std::string vmd = std::string("Vocaloid Motion Data 0002").append(5, '\0');
    vmd += std::string("glasses").append(13, '\0');
    auto appendU32 = [&vmd](uint32_t value) {
        vmd.append(reinterpret_cast<const char*>(&value), 4);
    };
    appendU32(0);
    appendU32(1);
    vmd += std::string(wider).append(15 - wider.size(), '\0');
    appendU32(0);
    float weight = 0.5f;
    vmd.append(reinterpret_cast<const char*>(&weight), 4);
    for (int list = 0; list < 3; ++list) appendU32(0);  // no camera, light or shadow keys
    test::CTempFolder folder;
    folder.WriteFile("wider.vmd", vmd);

    SPoseRun run = RunPose(Quoted("mmdagent-ex-example/glasses/glasses.pmx") + " '" +
                           folder.GetOsPath() + "/wider.vmd' 1");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<SBoneLine> bones = ParsePose(run.output);
    ASSERT_EQ(bones.size(), records.size());
    size_t moved = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        std::array<double, 3> shift = {0.0, 0.0, 0.0};
        for (int32_t bone = static_cast<int32_t>(i); bone >= 0; bone = records[bone].parent) {
            for (int axis = 0; axis < 3; ++axis) shift[axis] += ownOffset[bone][axis];
        }
        if (shift[0] != 0.0) ++moved;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(bones[i].m[3][axis],
                        (records[i].position[axis] + shift[axis] * weight) * kLoadScale, 2e-6)
                << bones[i].name << " " << axis;
        }
    }
    EXPECT_GT(moved, 4u);
}

TEST(PoseCommandTest, FilesThatDoNotLoadAndUsageErrors)
{
    struct SCase {
        std::string arguments;
        int exitCode;
        const char* message;  // part of what stderr says
    } cases[] = {
        {"/nonexistent/none.pmx - 0", 1, "/nonexistent/none.pmx"},
        {Quoted("gene/Gene.pmd") + " - 0", 1, "not a PMX file"},
        {Quoted("gene/Gene_light.pmx") + " /nonexistent/none.vmd 0", 1, "none.vmd"},
        {Quoted("gene/Gene_light.pmx") + " " + Quoted("gene/Gene_light.pmx") + " 0", 1, "motion"},
        {Quoted("gene/Gene_light.pmx") + " - ten", 2, "usage"},
        {Quoted("gene/Gene_light.pmx") + " - 3x", 2, "usage"},
        {Quoted("gene/Gene_light.pmx") + " - -5", 2, "usage"},
        {Quoted("gene/Gene_light.pmx") + " -", 2, "usage"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        SPoseRun run = RunPose(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.output, "");
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

}  // namespace
