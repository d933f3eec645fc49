// The skeleton and motion playback on real models, motions and poses made by others: bind
// poses, keys reached exactly, IK reach and limits over whole dances, poses, bone morphs and
// append rotation.
#include "model/PolySkeleton.h"
#include "motion/PolyMotion.h"

#include "SkeletonFixture.h"
#include "TestData.h"

#include "foundation/TextConvert.h"
#include "mmd/PMXData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using geometry::SQuaternion;
using geometry::SVector3;

constexpr float kLoadScale = 0.079f;

std::string Sjis(const char* utf8)
{
    return text::Utf8ToCp932(utf8);
}

void LoadModel(const std::string& relative, mmd::CPMXData& data, CPolySkeleton& skeleton)
{
    ASSERT_TRUE(data.Load(test::TestDataInternalPath(relative)))
        << relative << ": " << data.GetError();
    ASSERT_TRUE(skeleton.BuildFromPMX(data.GetBones(), kLoadScale)) << skeleton.GetError();
}

void LoadMotion(const std::string& relative, const CPolySkeleton& skeleton, CPolyMotion& motion,
                bool isLooping = false)
{
    ASSERT_TRUE(motion.Load(test::TestDataInternalPath(relative), isLooping,
                            skeleton.GetBoneNames(), nullptr))
        << relative << ": " << motion.GetError();
}

double FrameTime(uint32_t frame)
{
    return frame * 1000.0 / 30.0;
}

using test::AngleBetween;

bool IsFinite(const geometry::SMatrix4& matrix)
{
    for (const auto& row : matrix.m) {
        for (float value : row) {
            if (!std::isfinite(value)) return false;
        }
    }
    return true;
}

TEST(RealModels, BindPoseIsThePMXPositionsTimesTheLoadScale)
{
    const char* models[] = {
        "gene/Gene_light.pmx",
        "mmdagent-ex-example/glasses/glasses.pmx",
        "mmd_base/tests/resources/ボーンツリーテストモデル.pmx",
        "unity-mmd-loader/Samples~/BasicPlayback/Assets/mmt_test_model.pmx",
        "unity-mmd-loader/Tests/Fixtures/Assets/test_append_bone.pmx",
        "unity-mmd-loader/Tests/Fixtures/Assets/test_given_bone_comprehensive.pmx",
        "babylon-mmd/res/model/bone_hierarchy_test.pmx",
    };
    for (const char* model : models) {
        mmd::CPMXData data;
        CPolySkeleton skeleton;
        LoadModel(model, data, skeleton);
        ASSERT_EQ(skeleton.GetBoneCount(), data.GetBones().size());
        // As built, before any IK: some models aim IK bones away from their targets at rest.
        for (size_t i = 0; i < data.GetBones().size(); ++i) {
            const float* position = data.GetBones()[i].position;
            test::ExpectNear(skeleton.GetBone(i).GetWorldPosition(),
                             SVector3{position[0], position[1], position[2]} * kLoadScale, 1e-5f);
        }
    }
}

// Every key of a one-bone motion is met exactly at its frame.
TEST(RealModels, OneBoneMotionMeetsEachKey)
{
    mmd::CPMXData data;
    CPolySkeleton skeleton;
    LoadModel("unity-mmd-loader/Tests/Fixtures/Assets/test_1bone_cube.pmx", data, skeleton);
    CPolyMotion motion;
    LoadMotion("unity-mmd-loader/Tests/Fixtures/Assets/test_1bone_cube_motion.vmd", skeleton,
               motion);
    const mmd::CVMDData& vmd = motion.GetVMDData();
    ASSERT_EQ(vmd.GetBoneKeys().size(), 6u);
    int32_t bone = skeleton.FindBoneIndex(vmd.GetBoneNames()[0]);
    ASSERT_GE(bone, 0);
    for (const mmd::SVMDBoneKey& key : vmd.GetBoneKeys()) {
        // The length is cut to whole milliseconds (1633 ms for 49 frames), so playback stops
        // just short of the last frame.
        if (key.frame == motion.GetLastFrame()) continue;
        motion.SetTime(FrameTime(key.frame) + 0.01);  // just past the key's frame
        ASSERT_EQ(static_cast<uint32_t>(motion.GetFrame()), key.frame);
        skeleton.UpdatePose(&motion, kLoadScale, {});
        const CPolyBone& posed = skeleton.GetBone(bone);
        SQuaternion rotation{key.rotation[0], key.rotation[1], key.rotation[2], key.rotation[3]};
        EXPECT_LT(AngleBetween(posed.localRotation, rotation), 2e-3f) << "frame " << key.frame;
        SVector3 expected =
            posed.bindPosition +
            SVector3{key.position[0], key.position[1], key.position[2]} * kLoadScale;
        test::ExpectNear(posed.GetWorldPosition(), expected, 1e-4f);
    }
}

// A single key on the left arm of a 221-bone test model turns that arm and carries the elbow.
TEST(RealModels, OneKeyMotionTurnsTheArmExactly)
{
    mmd::CPMXData data;
    CPolySkeleton skeleton;
    LoadModel("mmd_base/tests/resources/ボーンツリーテストモデル.pmx", data, skeleton);
    CPolyMotion motion;
    LoadMotion("mmd_base/tests/resources/ボーン_左腕.vmd", skeleton, motion);
    motion.SetTime(0.0);
    skeleton.UpdatePose(&motion, kLoadScale, {});

    const mmd::SVMDBoneKey& key = motion.GetVMDData().GetBoneKeys().at(0);
    SQuaternion rotation{key.rotation[0], key.rotation[1], key.rotation[2], key.rotation[3]};
    const CPolyBone* arm = skeleton.FindBone(Sjis("左腕"));
    const CPolyBone* elbow = skeleton.FindBone(Sjis("左ひじ"));
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(elbow, nullptr);
    EXPECT_EQ(arm->localRotation.x, rotation.x);
    EXPECT_EQ(arm->localRotation.w, rotation.w);
    EXPECT_GT(AngleBetween(rotation, {}), 0.1f);
    SVector3 turned = geometry::TransformNormal(elbow->bindPosition - arm->bindPosition,
                                                geometry::RotationMatrix(rotation));
    test::ExpectNear(elbow->GetWorldPosition(), arm->GetWorldPosition() + turned, 1e-5f);
    test::ExpectNear(arm->GetWorldPosition(), arm->bindPosition, 1e-5f);
}

struct SReach {
    std::vector<float> distances;  // metres

    float Percentile(double p) const
    {
        std::vector<float> sorted = distances;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0f : sorted[static_cast<size_t>(p * (sorted.size() - 1))];
    }
    float Mean() const
    {
        double sum = 0.0;
        for (float d : distances) sum += d;
        return distances.empty() ? 0.0f : static_cast<float>(sum / distances.size());
    }
};

struct SDanceCheck {
    SReach legs;           // leg IK: ankle to its IK bone
    SReach reachableLegs;  // the same where the IK bone lies within the leg's length
    SReach toes;           // toe IK: toe to its IK bone
    int limitViolations = 0;
    int nonFinite = 0;
};

// Plays a motion on Gene frame by frame and measures how far each IK target stays from its IK
// bone and whether any limited link leaves its limits.
SDanceCheck Dance(const char* motionPath)
{
    SDanceCheck check;
    mmd::CPMXData data;
    CPolySkeleton skeleton;
    LoadModel("gene/Gene_light.pmx", data, skeleton);
    CPolyMotion motion;
    LoadMotion(motionPath, skeleton, motion);
    int32_t legIKs[] = {skeleton.FindBoneIndex(Sjis("左足ＩＫ")),
                        skeleton.FindBoneIndex(Sjis("右足ＩＫ"))};
    int32_t toeIKs[] = {skeleton.FindBoneIndex(Sjis("左つま先ＩＫ")),
                        skeleton.FindBoneIndex(Sjis("右つま先ＩＫ"))};
    for (uint32_t frame = 0; frame <= motion.GetLastFrame(); ++frame) {
        motion.SetTime(FrameTime(frame));
        skeleton.UpdatePose(&motion, kLoadScale, {});
        auto reach = [&](int32_t ik) {
            const CPolyBone& bone = skeleton.GetBone(ik);
            return geometry::Distance(skeleton.GetBone(bone.ikTarget).GetWorldPosition(),
                                      bone.GetWorldPosition());
        };
        for (int32_t ik : legIKs) {
            if (!motion.IsIKEnabled(ik)) continue;
            const CPolyBone& bone = skeleton.GetBone(ik);
            const CPolyBone& knee = skeleton.GetBone(bone.ikLinks.at(0).bone);
            const CPolyBone& thigh = skeleton.GetBone(bone.ikLinks.at(1).bone);
            float legLength =
                geometry::Distance(thigh.bindPosition, knee.bindPosition) +
                geometry::Distance(knee.bindPosition, skeleton.GetBone(bone.ikTarget).bindPosition);
            float stretch = geometry::Distance(thigh.GetWorldPosition(), bone.GetWorldPosition());
            check.legs.distances.push_back(reach(ik));
            if (stretch < legLength * 0.98f) check.reachableLegs.distances.push_back(reach(ik));
        }
        for (int32_t ik : toeIKs) {
            if (motion.IsIKEnabled(ik)) check.toes.distances.push_back(reach(ik));
        }
        for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
            const CPolyBone& bone = skeleton.GetBone(i);
            if (!IsFinite(bone.worldMatrix)) ++check.nonFinite;
            if (bone.ikTarget < 0 || !motion.IsIKEnabled(bone.index)) continue;
            for (const SIKLink& link : bone.ikLinks) {
                if (!link.isLimited) continue;
                geometry::SEulerAngles angles = geometry::DecomposeEulerXYZ(
                    geometry::RotationMatrix(skeleton.GetBone(link.bone).localRotation));
                const float slack = 1e-4f;
                bool isInside = angles.x >= link.lowerLimit.x - slack &&
                                angles.x <= link.upperLimit.x + slack &&
                                angles.y >= link.lowerLimit.y - slack &&
                                angles.y <= link.upperLimit.y + slack &&
                                angles.z >= link.lowerLimit.z - slack &&
                                angles.z <= link.upperLimit.z + slack;
                if (!isInside) ++check.limitViolations;
            }
        }
    }
    return check;
}

void Report(const char* what, const SReach& reach)
{
    std::printf(
        "%s: %zu solves, mean %.3f mm, median %.3f mm, 95%% %.3f mm, 99%% %.3f mm, max %.3f mm\n",
        what, reach.distances.size(), reach.Mean() * 1000, reach.Percentile(0.5) * 1000,
        reach.Percentile(0.95) * 1000, reach.Percentile(0.99) * 1000, reach.Percentile(1.0) * 1000);
}

// Gene's own calm dialogue motions: the feet stay where the CCD converges, on their IK bones
// (standing still within a tenth of a millimetre, shifting weight within two).
TEST(RealModels, GeneMotionsKeepFeetOnTheirIKBones)
{
    const std::pair<const char*, float> motions[] = {{"gene/motion/00_normal.vmd", 1e-4f},
                                                     {"gene/motion/01_happy.vmd", 1e-4f},
                                                     {"gene/motion/22_apology.vmd", 2e-3f},
                                                     {"gene/motion/stand.vmd", 2e-3f}};
    for (auto [path, bound] : motions) {
        SDanceCheck check = Dance(path);
        Report((std::string(path) + " legs").c_str(), check.legs);
        Report((std::string(path) + " toes").c_str(), check.toes);
        EXPECT_EQ(check.nonFinite, 0) << path;
        EXPECT_EQ(check.limitViolations, 0) << path;
        ASSERT_FALSE(check.legs.distances.empty()) << path;
        EXPECT_LT(check.legs.Percentile(1.0), bound) << path;
        EXPECT_LT(check.toes.Percentile(1.0), bound) << path;
    }
}

// A fast dance: the solve leaves feet short where the knee limit or the float cut-off stops
// it, but never lets a knee out of its limits.
TEST(RealModels, GeneWavefileKeepsEveryIKLimit)
{
    SDanceCheck check = Dance("three-mmd-examples/vmd/wavefile_v2.vmd");
    Report("wavefile legs", check.legs);
    Report("wavefile legs within reach", check.reachableLegs);
    Report("wavefile toes", check.toes);
    EXPECT_EQ(check.nonFinite, 0);
    EXPECT_EQ(check.limitViolations, 0);
    ASSERT_GT(check.legs.distances.size(), 2000u);
    EXPECT_LT(check.legs.Percentile(0.5), 1e-2f);
}

// Each pose puts every bone it names that Gene has at exactly its rotation, at any time.
TEST(RealModels, PosesOnGeneSetTheBonesTheyName)
{
    mmd::CPMXData data;
    CPolySkeleton skeleton;
    LoadModel("gene/Gene_light.pmx", data, skeleton);
    for (int pose = 1; pose <= 11; ++pose) {
        char path[64];
        std::snprintf(path, sizeof(path), "three-mmd-examples/vpd/%02d.vpd", pose);
        CPolyMotion motion;
        LoadMotion(path, skeleton, motion, true);
        EXPECT_EQ(motion.GetLastFrame(), 0u);
        const mmd::CVMDData& vpd = motion.GetVMDData();
        size_t matched = 0;
        for (double time : {0.0, 5000.0}) {
            motion.SetTime(time);
            skeleton.UpdatePose(&motion, kLoadScale, {});
            matched = 0;
            for (const mmd::SVMDBoneKey& key : vpd.GetBoneKeys()) {
                CPolyBone* bone = skeleton.FindBone(vpd.GetBoneNames()[key.nameNumber]);
                if (bone == nullptr || bone->ikTarget >= 0) continue;
                ++matched;
                bool isIKLink = false;  // links are turned further by the solve
                for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
                    for (const SIKLink& link : skeleton.GetBone(i).ikLinks)
                        isIKLink |= link.bone == bone->index;
                }
                if (isIKLink || bone->isRotationAppended) continue;
                EXPECT_EQ(bone->localRotation.x, key.rotation[0]) << path;
                EXPECT_EQ(bone->localRotation.w, key.rotation[3]) << path;
            }
            for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
                ASSERT_TRUE(IsFinite(skeleton.GetBone(i).worldMatrix)) << path;
            }
        }
        EXPECT_GT(matched, 40u) << path;
        EXPECT_LT(matched, vpd.GetBoneKeys().size()) << path;  // some names are not Gene's
    }
}

std::vector<SBoneMorphOffset> BoneOffsets(const mmd::SPMXMorph& morph)
{
    std::vector<SBoneMorphOffset> offsets;
    for (const mmd::SPMXBoneOffset& offset : morph.boneOffsets) {
        offsets.push_back(
            {offset.bone,
             {offset.translation[0], offset.translation[1], offset.translation[2]},
             {offset.rotation[0], offset.rotation[1], offset.rotation[2], offset.rotation[3]}});
    }
    return offsets;
}

// The glasses fold by a bone morph on the two hinges and follow the centre hinge through
// append rotation, the right one mirrored by its ratio of -1; the frame widens by translation.
TEST(RealModels, GlassesFoldByBoneMorphAndAppendRotation)
{
    mmd::CPMXData data;
    CPolySkeleton skeleton;
    LoadModel("mmdagent-ex-example/glasses/glasses.pmx", data, skeleton);
    const mmd::SPMXMorph* fold = nullptr;
    const mmd::SPMXMorph* wider = nullptr;
    for (const mmd::SPMXMorph& morph : data.GetMorphs()) {
        if (morph.name == Sjis("折り畳み")) fold = &morph;
        if (morph.name == Sjis("フレーム広")) wider = &morph;
    }
    ASSERT_NE(fold, nullptr);
    ASSERT_NE(wider, nullptr);
    std::vector<SBoneMorphOffset> foldOffsets = BoneOffsets(*fold);
    std::vector<SBoneMorphOffset> widerOffsets = BoneOffsets(*wider);
    const SActiveBoneMorph morphs[] = {{0.5f, foldOffsets}, {1.0f, widerOffsets}};
    skeleton.UpdatePose(nullptr, kLoadScale, morphs);
    for (const SBoneMorphOffset& offset : foldOffsets) {
        EXPECT_LT(AngleBetween(skeleton.GetBone(offset.bone).localRotation,
                               geometry::Slerp({}, offset.rotation, 0.5f)),
                  1e-4f);
    }
    for (const SBoneMorphOffset& offset : widerOffsets) {
        const CPolyBone& bone = skeleton.GetBone(offset.bone);
        test::ExpectNear(bone.localTranslation, offset.translation * 0.079f, 1e-7f);
    }

    // A turn of the centre hinge, given by a motion, reaches both side hinges.
    int32_t centre = skeleton.FindBoneIndex(Sjis("両蝶番"));
    int32_t left = skeleton.FindBoneIndex(Sjis("左蝶番"));
    int32_t right = skeleton.FindBoneIndex(Sjis("右蝶番"));
    ASSERT_GE(centre, 0);
    SQuaternion turn = geometry::RotationAxis({0, 1, 0}, 0.6f);
    test::SVMDImage image;
    image.bones = {test::PoseKey(Sjis("両蝶番"), {}, turn)};
    CPolyMotion motion;
    test::LoadMotion(motion, image, skeleton);
    skeleton.UpdatePose(&motion, kLoadScale, {});
    EXPECT_LT(AngleBetween(skeleton.GetBone(left).localRotation, turn), 1e-4f);
    EXPECT_LT(AngleBetween(skeleton.GetBone(right).localRotation,
                           geometry::RotationAxis({0, 1, 0}, -0.6f)),
              1e-4f);
}

// Append bones over a whole motion: each takes its source's local rotation (scaled by its
// ratio) before its own key, and translation append leaves the translation alone.
TEST(RealModels, AppendBonesFollowTheirSourcesThroughAMotion)
{
    mmd::CPMXData data;
    CPolySkeleton skeleton;
    LoadModel("unity-mmd-loader/Tests/Fixtures/Assets/test_append_bone.pmx", data, skeleton);
    CPolyMotion motion;
    LoadMotion("unity-mmd-loader/Tests/Fixtures/Assets/test_append_bone.vmd", skeleton, motion);
    int checked = 0;
    for (double time = 0.0; time <= 160.0; time += 10.0) {
        motion.SetTime(time);
        skeleton.UpdatePose(&motion, kLoadScale, {});
        for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
            const CPolyBone& bone = skeleton.GetBone(i);
            if (!bone.isRotationAppended) continue;
            SBonePose own;
            if (!motion.GetBoundBonePose(bone.index, own)) own = {};
            SQuaternion source = skeleton.GetBone(bone.appendParent).localRotation;
            SQuaternion expected =
                geometry::Multiply(geometry::Slerp({}, source, bone.appendRatio), own.rotation);
            EXPECT_LT(AngleBetween(bone.localRotation, expected), 1e-4f)
                << "bone " << i << " at " << time;
            test::ExpectNear(bone.localTranslation, own.position * kLoadScale, 1e-6f);
            ++checked;
        }
    }
    EXPECT_GT(checked, 40);
}

}  // namespace
