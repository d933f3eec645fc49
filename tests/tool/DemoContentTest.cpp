// The demo content as the build makes it: orrimo-demogen run into a fresh folder, its files
// read back with the program's own readers, the character posed by its dance.
#include "TempFolder.h"

#include "foundation/FileSystem.h"
#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"
#include "mmd/MQOObject.h"
#include "mmd/PMXData.h"
#include "mmd/VMDData.h"
#include "model/PolySkeleton.h"
#include "motion/PolyMotion.h"
#include "scenefile/SceneFile.h"
#include "scenefile/SceneFileReader.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundDevice.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The scale passed to BuildFromPMX and UpdatePose by every test that poses the skeleton; the
// leg-IK test reports its distances in the units this scale gives.
constexpr float kLoadScale = 0.079f;
// Internal paths relative to the generated folder, with backslashes; the scene test expects the
// scene file to name the model, motion and field exactly as written here.
constexpr const char* kModel = "UserFile\\Model\\Demo\\Orri.pmx";
constexpr const char* kMotion = "UserFile\\Motion\\Demo\\OrriDance.vmd";
constexpr const char* kMusic = "UserFile\\Motion\\Demo\\OrriDance.wav";
constexpr const char* kField = "UserFile\\Field\\LightPlane\\LightPlane.mqo";
constexpr const char* kRing = "SystemData\\Ring.mqo";
constexpr const char* kScene = "Setting\\Demo.scn";

// Bone and morph names are stored in CP932, so UTF-8 literals are converted before comparing.
std::string Sjis(const char* utf8)
{
    return text::Utf8ToCp932(utf8);
}

int RunGenerator(const std::string& osFolder)
{
    // The folder is single-quoted for the shell, so spaces in it pass as one argument; an empty
    // folder becomes an empty argument.
    std::string command = std::string(ORRIMO_DEMOGEN) + " '" + osFolder + "'";
    int status = std::system(command.c_str());
    // A generator killed by a signal has no exit status and reports -1, which every caller treats
    // as failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DemoContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The generator runs once for the whole suite; every test reads the same generated folder.
        s_folder = std::make_unique<test::CTempFolder>();
        s_exitCode = RunGenerator(s_folder->GetOsPath());
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    // Each test stops here if generation failed, rather than reporting every missing file
    // separately.
    void SetUp() override { ASSERT_EQ(s_exitCode, 0) << "orrimo-demogen failed"; }

    static std::string Path(const char* internal) { return s_folder->Internal(internal); }

    static mmd::CPMXData LoadModel()
    {
        mmd::CPMXData model;
        // EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions
        // returning void; a failed load still returns the model, and the test goes on with
        // whatever it holds.
        EXPECT_TRUE(model.Load(Path(kModel))) << text::Cp932ToUtf8(model.GetError());
        return model;
    }

    static std::unique_ptr<test::CTempFolder> s_folder;
    static int s_exitCode;
};

std::unique_ptr<test::CTempFolder> DemoContentTest::s_folder;
int DemoContentTest::s_exitCode = -1;

// Linear search by CP932 name; returns -1 when no bone has it, which the tests compare against as
// an index.
int32_t FindBone(const mmd::CPMXData& model, const char* utf8)
{
    const auto& bones = model.GetBones();
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == Sjis(utf8)) return static_cast<int32_t>(i);
    }
    return -1;
}

TEST_F(DemoContentTest, CharacterLoadsWithAStandardSkeletonAndItsFilesBesideIt)
{
    mmd::CPMXData model = LoadModel();
    EXPECT_FALSE(model.IsAdultUseForbidden());
    const char* required[] = {
        "全ての親", "センター", "上半身",       "下半身",      "首",       "頭",       "左肩",
        "右肩",     "左腕",     "右腕",         "左腕捩",      "右腕捩",   "左ひじ",   "右ひじ",
        "左手捩",   "右手捩",   "左手首",       "右手首",      "左親指１", "左人指１", "左中指３",
        "右小指３", "左足",     "右足",         "左ひざ",      "右ひざ",   "左足首",   "右足首",
        "左足ＩＫ", "右足ＩＫ", "左つま先ＩＫ", "右つま先ＩＫ"};
    // Every missing bone is reported by name, since EXPECT does not stop the loop.
    for (const char* name : required) EXPECT_GE(FindBone(model, name), 0) << name;

    // Each texture is a file beside the model; the materials cover every triangle once.
    ASSERT_FALSE(model.GetTexturePaths().empty());
    for (const std::string& texture : model.GetTexturePaths()) {
        EXPECT_TRUE(filesystem::FileExists(Path("UserFile\\Model\\Demo\\") + texture)) << texture;
    }
    // Each material draws indexCount face indices in turn, so their sum equals the whole index
    // list only if no index is left out or counted twice.
    int32_t covered = 0;
    for (const mmd::SPMXMaterial& material : model.GetMaterials()) {
        covered += material.indexCount;
        EXPECT_EQ(material.toonFlag, mmd::PMX_TOON_TEXTURE);
        EXPECT_GE(material.textureIndex, 0);
    }
    EXPECT_EQ(static_cast<size_t>(covered), model.GetFaceIndices().size());

    // Two-bone skinning with weights that add up, onto existing bones.
    const int32_t boneCount = static_cast<int32_t>(model.GetBones().size());
    for (const mmd::SPMXVertex& vertex : model.GetVertices()) {
        // Nothing beyond PMX_WEIGHT_BDEF2 is allowed, and both bone slots are checked for every
        // vertex.
        ASSERT_LE(vertex.weightType, mmd::PMX_WEIGHT_BDEF2);
        for (int k = 0; k < 2; ++k) {
            ASSERT_GE(vertex.bones[k], 0);
            ASSERT_LT(vertex.bones[k], boneCount);
        }
        ASSERT_NEAR(vertex.weights[0] + vertex.weights[1], 1.0f, 1e-6f);
        ASSERT_NEAR(std::hypot(vertex.normal[0], vertex.normal[1], vertex.normal[2]), 1.0f, 1e-3f);
    }
}

TEST_F(DemoContentTest, LegIKHasItsTargetsLinksAndKneeLimits)
{
    mmd::CPMXData model = LoadModel();
    for (const char* side : {"左", "右"}) {
        std::string s(side);
        // Names are built by joining the side prefix with the part, e.g. 左 and 足ＩＫ give 左足ＩＫ.
        int32_t ik = FindBone(model, (s + "足ＩＫ").c_str());
        ASSERT_GE(ik, 0);
        const mmd::SPMXBone& foot = model.GetBones()[static_cast<size_t>(ik)];
        ASSERT_TRUE(foot.HasFlag(mmd::PMX_BONE_IK));
        EXPECT_EQ(foot.ikTarget, FindBone(model, (s + "足首").c_str()));
        // Link order matters: the knee must come first, then the leg.
        ASSERT_EQ(foot.ikLinks.size(), 2u);
        EXPECT_EQ(foot.ikLinks[0].bone, FindBone(model, (s + "ひざ").c_str()));
        EXPECT_TRUE(foot.ikLinks[0].isLimited);
        EXPECT_LT(foot.ikLinks[0].upperLimit[0], 0.0f);  // the knee never bends forwards
        EXPECT_EQ(foot.ikLinks[1].bone, FindBone(model, (s + "足").c_str()));

        const mmd::SPMXBone& toe =
            model.GetBones()[static_cast<size_t>(FindBone(model, (s + "つま先ＩＫ").c_str()))];
        ASSERT_TRUE(toe.HasFlag(mmd::PMX_BONE_IK));
        // The toe IK is a child of the leg IK, so it moves with the foot target.
        EXPECT_EQ(toe.parent, ik);
        ASSERT_EQ(toe.ikLinks.size(), 1u);
        EXPECT_EQ(toe.ikLinks[0].bone, FindBone(model, (s + "足首").c_str()));
    }
}

TEST_F(DemoContentTest, FaceMorphsMoveVerticesOfTheModel)
{
    mmd::CPMXData model = LoadModel();
    std::set<std::string> found;
    for (const mmd::SPMXMorph& morph : model.GetMorphs()) {
        // Only vertex morphs are allowed; any other type stops the test with the morph's name.
        ASSERT_EQ(morph.type, mmd::PMX_MORPH_VERTEX) << text::Cp932ToUtf8(morph.name);
        EXPECT_FALSE(morph.vertexOffsets.empty());
        for (const mmd::SPMXVertexOffset& offset : morph.vertexOffsets) {
            ASSERT_GE(offset.vertex, 0);
            ASSERT_LT(static_cast<size_t>(offset.vertex), model.GetVertices().size());
        }
        found.insert(text::Cp932ToUtf8(morph.name));
    }
    // Exactly the five mouth shapes and the blink; a duplicate name would still pass, since the
    // set keeps it once.
    EXPECT_EQ(found, (std::set<std::string>{"あ", "い", "う", "え", "お", "まばたき"}));
}

// The end points of a body's axis (a sphere's two ends coincide) and its radius, in PMX units.
struct SBodyAxis {
    geometry::SVector3 a;
    geometry::SVector3 b;
    float radius;
};

// Shape 0 is treated as a sphere with radius size[0]; any other shape as a capsule whose axis runs
// size[1] long along its local Y, turned by the matrix built as Z times X times Y. For size[1] 2
// and no rotation, half is (0, 1, 0) and the ends are the centre minus and plus that.
SBodyAxis AxisOf(const mmd::SPMXRigidBody& body)
{
    geometry::SVector3 centre{body.position[0], body.position[1], body.position[2]};
    if (body.shape == 0) return {centre, centre, body.size[0]};
    geometry::SMatrix4 rotation =
        geometry::Multiply(geometry::Multiply(geometry::RotationZMatrix(body.rotation[2]),
                                              geometry::RotationXMatrix(body.rotation[0])),
                           geometry::RotationYMatrix(body.rotation[1]));
    geometry::SVector3 half =
        geometry::TransformNormal({0.0f, body.size[1] * 0.5f, 0.0f}, rotation);
    return {centre - half, centre + half, body.size[0]};
}

float SegmentDistance(const SBodyAxis& p, const SBodyAxis& q)
{
    // Approximates the least distance between two segments by sampling 33 evenly spaced points on
    // each and taking the smallest of the 1089 pair distances, so the result is never below the
    // true least distance.
    float best = 1e30f;
    constexpr int kSteps = 32;
    for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
            geometry::SVector3 x = p.a + (p.b - p.a) * (static_cast<float>(i) / kSteps);
            geometry::SVector3 y = q.a + (q.b - q.a) * (static_cast<float>(j) / kSteps);
            best = std::min(best, geometry::Distance(x, y));
        }
    }
    return best;
}

TEST_F(DemoContentTest, HairAndSkirtHangOnJointsFromBodiesThatFollowBones)
{
    mmd::CPMXData model = LoadModel();
    const auto& bodies = model.GetRigidBodies();
    const auto& bones = model.GetBones();
    int skirtBodies = 0;
    int hairBodies = 0;
    for (const mmd::SPMXRigidBody& body : bodies) {
        ASSERT_GE(body.bone, 0);
        std::string bone = text::Cp932ToUtf8(bones[static_cast<size_t>(body.bone)].name);
        // Bodies on bones whose names contain スカート or 髪 must be physics-driven (mode 1); every
        // other body must follow its bone (mode 0).
        bool isSwinging =
            bone.find("スカート") != std::string::npos || bone.find("髪") != std::string::npos;
        EXPECT_EQ(body.mode, isSwinging ? 1 : 0) << bone;
        if (isSwinging) {
            // A chain's capsule lies along its bone.
            SBodyAxis axis = AxisOf(body);
            const mmd::SPMXBone& record = bones[static_cast<size_t>(body.bone)];
            geometry::SVector3 from{record.position[0], record.position[1], record.position[2]};
            // The bone's direction runs to its tail: the tail offset by default, or the tail
            // bone's position when the flag says the tail is a bone.
            geometry::SVector3 to =
                from + geometry::SVector3{record.tailOffset[0], record.tailOffset[1],
                                          record.tailOffset[2]};
            if (record.HasFlag(mmd::PMX_BONE_TAIL_IS_BONE)) {
                const float* tail = bones[static_cast<size_t>(record.tailBone)].position;
                to = {tail[0], tail[1], tail[2]};
            }
            geometry::SVector3 along = geometry::Normalize(to - from);
            geometry::SVector3 axisDirection = geometry::Normalize(axis.b - axis.a);
            // A dot product above 0.999 keeps the capsule's axis within about 2.6 degrees of the
            // bone's direction, pointing the same way.
            EXPECT_GT(geometry::Dot(along, axisDirection), 0.999f) << bone;
        }
        skirtBodies += bone.find("スカート") != std::string::npos ? 1 : 0;
        hairBodies += bone.find("髪") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(skirtBodies, 8);
    EXPECT_GE(hairBodies, 4);

    // Every simulated body hangs from a joint, and bodies joined to each other collide (the
    // joint leaves their collision on), so at rest they must not overlap.
    std::vector<int> hangs(bodies.size(), 0);
    for (const mmd::SPMXJoint& joint : model.GetJoints()) {
        ASSERT_GE(joint.rigidBodyA, 0);
        ASSERT_GE(joint.rigidBodyB, 0);
        const mmd::SPMXRigidBody& a = bodies[static_cast<size_t>(joint.rigidBodyA)];
        const mmd::SPMXRigidBody& b = bodies[static_cast<size_t>(joint.rigidBodyB)];
        // Each joint counts as the hanger of its second body, rigidBodyB.
        ++hangs[static_cast<size_t>(joint.rigidBodyB)];
        // A pair collides only when each body's mask has the other's group bit set, e.g. group 3
        // is tested as bit 1 << 3.
        bool collide = (a.mask & (1u << b.group)) != 0 && (b.mask & (1u << a.group)) != 0;
        if (!collide) continue;
        SBodyAxis axisA = AxisOf(a);
        SBodyAxis axisB = AxisOf(b);
        // Their surfaces must be apart: the sampled axis distance must exceed the sum of the two
        // radii.
        EXPECT_GT(SegmentDistance(axisA, axisB), axisA.radius + axisB.radius)
            << text::Cp932ToUtf8(a.name) << " / " << text::Cp932ToUtf8(b.name);
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Each body that does not follow its bone must be rigidBodyB of exactly one joint; none or
        // two both fail.
        if (bodies[i].mode != 0) {
            EXPECT_EQ(hangs[i], 1) << text::Cp932ToUtf8(bodies[i].name);
        }
    }
}

TEST_F(DemoContentTest, DanceBindsToTheCharacterAndLoopsInTwentyToFortySeconds)
{
    mmd::CPMXData model = LoadModel();
    CPolySkeleton skeleton;
    ASSERT_TRUE(skeleton.BuildFromPMX(model.GetBones(), kLoadScale)) << skeleton.GetError();
    mmd::CVMDData motion;
    ASSERT_TRUE(motion.Load(Path(kMotion)));

    // Every bone name the motion carries must resolve to a skeleton index.
    for (const std::string& name : motion.GetBoneNames()) {
        EXPECT_GE(skeleton.FindBoneIndex(name), 0) << text::Cp932ToUtf8(name);
    }
    std::set<std::string> morphs;
    for (const mmd::SPMXMorph& morph : model.GetMorphs()) morphs.insert(morph.name);
    std::set<std::string> keyedMorphs;
    for (const mmd::SVMDMorphKey& key : motion.GetMorphKeys()) keyedMorphs.insert(key.name);
    // Both sets hold raw CP932 names, so no conversion is needed to compare them.
    EXPECT_EQ(keyedMorphs, morphs);  // every mouth shape and the blink are used
    EXPECT_FALSE(motion.GetCameraKeys().empty());
    ASSERT_FALSE(motion.GetDisplayIKKeys().empty());

    const double seconds = motion.GetLastFrame() / CPolyMotion::kFramesPerSecond;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 40.0);

    // A clean loop: every track ends where it starts.
    std::map<int32_t, std::vector<const mmd::SVMDBoneKey*>> tracks;
    // Bone keys arrive in one list; they are grouped by the index of their bone name so each
    // track's first and last key can be found.
    for (const mmd::SVMDBoneKey& key : motion.GetBoneKeys()) tracks[key.nameNumber].push_back(&key);
    std::set<std::string> keyedBones;
    for (const auto& [number, keys] : tracks) {
        auto [first, last] = std::minmax_element(
            keys.begin(), keys.end(), [](auto* a, auto* b) { return a->frame < b->frame; });
        keyedBones.insert(text::Cp932ToUtf8(motion.GetBoneNames()[static_cast<size_t>(number)]));
        EXPECT_EQ((*first)->frame, 0u);
        EXPECT_EQ((*last)->frame, motion.GetLastFrame());
        for (int i = 0; i < 3; ++i) EXPECT_NEAR((*first)->position[i], (*last)->position[i], 1e-5f);
        float dot = 0.0f;
        for (int i = 0; i < 4; ++i) dot += (*first)->rotation[i] * (*last)->rotation[i];
        // Quaternions q and -q are the same rotation, so the absolute dot product is compared with
        // 1 rather than the components themselves.
        EXPECT_NEAR(std::abs(dot), 1.0f, 1e-5f);
    }
    // The feet are placed through the leg IK, not by turning the legs.
    EXPECT_TRUE(keyedBones.count("左足ＩＫ") && keyedBones.count("右足ＩＫ"));
    // Only the left leg and knee are checked for having no keys.
    EXPECT_FALSE(keyedBones.count("左足") || keyedBones.count("左ひざ"));
}

TEST_F(DemoContentTest, LegIKReachesTheFootTargetsThroughoutTheDance)
{
    mmd::CPMXData model = LoadModel();
    CPolySkeleton skeleton;
    ASSERT_TRUE(skeleton.BuildFromPMX(model.GetBones(), kLoadScale));
    CPolyMotion motion;
    ASSERT_TRUE(motion.Load(Path(kMotion), true, skeleton.GetBoneNames(), nullptr))
        << motion.GetError();
    motion.SetPlaying(true);

    float worst = 0.0f;
    uint32_t worstFrame = 0;
    float lowestKnee = 1.0f;
    // Every frame from 0 to the last inclusive is posed; frame f is set as f × 1000 /
    // kFramesPerSecond milliseconds.
    for (uint32_t frame = 0; frame <= motion.GetLastFrame(); ++frame) {
        motion.SetTime(frame * 1000.0 / CPolyMotion::kFramesPerSecond);
        skeleton.UpdatePose(&motion, kLoadScale, {});
        for (const char* side : {"左", "右"}) {
            std::string s(side);
            const CPolyBone* ankle = skeleton.FindBone(text::Utf8ToCp932(s + "足首"));
            const CPolyBone* target = skeleton.FindBone(text::Utf8ToCp932(s + "足ＩＫ"));
            const CPolyBone* knee = skeleton.FindBone(text::Utf8ToCp932(s + "ひざ"));
            // All three bones are looked up again each frame by CP932 name; a missing one ends the
            // test.
            ASSERT_TRUE(ankle && target && knee);
            // The ankle should sit on its IK target once the pose is updated; the largest miss and
            // its frame are kept for the message.
            float miss = geometry::Distance(ankle->GetWorldPosition(), target->GetWorldPosition());
            if (miss > worst) {
                worst = miss;
                worstFrame = frame;
            }
            // lowestKnee starts at 1.0, so it only records knees that dip below that height.
            lowestKnee = std::min(lowestKnee, knee->GetWorldPosition().y);
        }
    }
    EXPECT_LT(worst, 0.005f) << "metres between an ankle and its IK target at frame " << worstFrame;
    EXPECT_GT(lowestKnee, 0.2f) << "a knee went through the floor";
}

TEST_F(DemoContentTest, MusicBesideTheMotionLastsAsLongAsTheDance)
{
    // The motion takes the first of these beside it; only the one written may be there.
    for (const char* other : {"flac", "mp3", "wma"}) {
        EXPECT_FALSE(filesystem::FileExists(Path("UserFile\\Motion\\Demo\\OrriDance.") + other));
    }
    EXPECT_TRUE(filesystem::FileExists(Path(kMusic)));

    sound::CSoundDevice device;
    ASSERT_TRUE(device.InitializeLoopback(false, 48000)) << device.GetError();
    mmd::CPMXData model = LoadModel();
    CPolySkeleton skeleton;
    ASSERT_TRUE(skeleton.BuildFromPMX(model.GetBones(), kLoadScale));
    CPolyMotion motion;
    ASSERT_TRUE(motion.Load(Path(kMotion), true, skeleton.GetBoneNames(), &device))
        << motion.GetError();
    const sound::CSoundBuffer* music = motion.GetMusic();
    ASSERT_NE(music, nullptr) << "the motion found no music beside it";
    ASSERT_GT(music->GetSampleRate(), 0);
    // Length in seconds is sample frames over sample rate; the rate was checked positive so the
    // division cannot be by zero.
    double musicSeconds = static_cast<double>(music->GetFrames()) / music->GetSampleRate();
    double motionSeconds = motion.GetLastFrame() / CPolyMotion::kFramesPerSecond;
    // The two lengths may differ by at most one motion frame.
    EXPECT_NEAR(musicSeconds, motionSeconds, 1.0 / CPolyMotion::kFramesPerSecond);

    // Audible, and not clipped flat.
    const std::vector<uint8_t>& pcm = music->GetPcm();
    int peak = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        // Samples are read as 16-bit little-endian pairs: the bytes 0x40, 0x1F give 0x1F40, which
        // is 8000.
        int16_t sample = static_cast<int16_t>(pcm[i] | (pcm[i + 1] << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(peak, 8000);
    // A peak of 32767 or above means samples reached full scale, which the test counts as clipped.
    EXPECT_LT(peak, 32767);
}

TEST_F(DemoContentTest, FieldAndLoadingIconLoadWithTheMQOReader)
{
    mmd::CMQOObject field;
    ASSERT_TRUE(field.Load(Path(kField)));
    ASSERT_EQ(field.GetMaterials().size(), 1u);
    EXPECT_TRUE(filesystem::FileExists(Path("UserFile\\Field\\LightPlane\\") +
                                       field.GetMaterials()[0].texture));
    ASSERT_EQ(field.GetObjects().size(), 1u);
    const mmd::SMQOObject& floor = field.GetObjects()[0];
    ASSERT_FALSE(floor.triangles.empty());
    float extent = 0.0f;
    for (const mmd::SMQOVertex& vertex : floor.vertices) {
        // The floor is flat at height 0; extent is the largest |x| of any vertex.
        EXPECT_EQ(vertex.position[1], 0.0f);
        extent = std::max(extent, std::abs(vertex.position[0]));
    }
    EXPECT_GE(extent, 5.0f) << "metres from the centre to the floor's edge";
    for (const mmd::SMQOTriangle& triangle : floor.triangles) {
        ASSERT_EQ(triangle.material, 0);
        ASSERT_NEAR(triangle.faceNormal[1], 1.0f, 1e-6f) << "the floor faces up";
    }

    mmd::CMQOObject ring;
    ASSERT_TRUE(ring.Load(Path(kRing)));
    ASSERT_EQ(ring.GetMaterials().size(), 1u);
    EXPECT_EQ(ring.GetMaterials()[0].name, "mat1");
    ASSERT_EQ(ring.GetObjects().size(), 1u);
    const mmd::SMQOObject& icon = ring.GetObjects()[0];
    std::set<uint32_t> colours;
    for (const mmd::SMQOTriangle& triangle : icon.triangles) {
        ASSERT_EQ(triangle.material, 0);
        // Outward: away from the ring's centre line, in the ring's own plane or out of it.
        geometry::SVector3 centre;
        for (int32_t index : triangle.vertices) {
            const float* p = icon.vertices[static_cast<size_t>(index)].position;
            centre = centre + geometry::SVector3{p[0], p[1], p[2]} * (1.0f / 3.0f);
        }
        // The ring's axis is Z: core is the point on a circle of radius 10 in the XY plane in the
        // centroid's direction. A centroid (12, 0, 1) gives core (10, 0, 0), so the normal needs a
        // positive dot with (2, 0, 1).
        float around = std::hypot(centre.x, centre.y);
        geometry::SVector3 core{centre.x / around * 10.0f, centre.y / around * 10.0f, 0.0f};
        geometry::SVector3 normal{triangle.faceNormal[0], triangle.faceNormal[1],
                                  triangle.faceNormal[2]};
        ASSERT_GT(geometry::Dot(normal, centre - core), 0.0f);
        // Only the first vertex's colour of each triangle is collected; more than 8 distinct
        // values must appear.
        colours.insert(triangle.colors[0]);
    }
    EXPECT_GT(colours.size(), 8u) << "the colour changes round the ring, so its turn shows";
}

TEST_F(DemoContentTest, DemoSceneNamesTheCharacterItsDanceAndTheField)
{
    SSceneFile scene;
    CSceneFileReader reader;
    ASSERT_TRUE(reader.Load(Path(kScene), scene)) << reader.GetErrorText();
    ASSERT_EQ(scene.characters.size(), 1u);
    // The scene must name the same internal paths the generator wrote, byte for byte.
    EXPECT_EQ(scene.characters[0].modelPath, kModel);
    EXPECT_EQ(scene.characters[0].motionPath, kMotion);
    EXPECT_EQ(scene.fieldPath, kField);
    // Every file it names is there, relative to the program folder.
    for (const std::string* path :
         {&scene.characters[0].modelPath, &scene.characters[0].motionPath, &scene.fieldPath}) {
        // Path resolves the scene's relative path inside the generated folder.
        EXPECT_TRUE(filesystem::FileExists(Path(path->c_str()))) << *path;
    }
    // The camera looks at the character from in front (+Z forward), at about eye height.
    EXPECT_LT(scene.cameraPosition.z, -1.0f);
    EXPECT_GT(scene.cameraPosition.y, 0.5f);
}

TEST_F(DemoContentTest, GeneratorWritesTheSameBytesEveryTime)
{
    // A second run into a fresh folder; both trees must match file for file.
    test::CTempFolder second;
    ASSERT_EQ(RunGenerator(second.GetOsPath()), 0);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(s_folder->GetOsPath())) {
        if (entry.is_regular_file()) {
            files.push_back(
                std::filesystem::relative(entry.path(), s_folder->GetOsPath()).string());
        }
    }
    // The first run must have written exactly 17 regular files, and the list is taken from that
    // first folder.
    EXPECT_EQ(files.size(), 17u);
    for (const std::string& file : files) {
        std::vector<uint8_t> first;
        std::vector<uint8_t> again;
        ASSERT_TRUE(filesystem::ReadWholeFile(
            filesystem::FromOsPath(s_folder->GetOsPath() + "/" + file), first));
        ASSERT_TRUE(filesystem::ReadWholeFile(
            filesystem::FromOsPath(second.GetOsPath() + "/" + file), again))
            << file;
        EXPECT_TRUE(first == again) << file;
    }
}

TEST(DemoGeneratorTest, RefusesAFolderItCannotWriteInto)
{
    test::CTempFolder folder;
    folder.WriteFile("occupied", "a file, not a folder");
    // Asking for a folder where a file already stands, and for an empty path, must both give a
    // non-zero exit.
    EXPECT_NE(RunGenerator(folder.GetOsPath() + "/occupied"), 0);
    EXPECT_NE(RunGenerator(""), 0);
}

}  // namespace
