// orrimo-tool pose MODEL MOTION FRAME [--physics]: poses a PMX model by a VMD motion or VPD pose
// at one frame as one animation step of the scene does it (motion, bone morphs, append rotation,
// IK, world matrices) and prints every bone's world matrix. With --physics the motion is played
// from frame 0 to FRAME at 30 frames a second with a physics step after each animation step, so
// that the rigid bodies have moved the bones they drive.
#include "ToolCommand.h"

#include "bullet/Bullet.h"
#include "bullet/PolyRigidBody.h"

#include "foundation/FileSystem.h"
#include "foundation/MathTypes.h"
#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"
#include "mmd/PMXData.h"
#include "model/PolyMorphList.h"
#include "model/PolyMorphWeights.h"
#include "model/PolySkeleton.h"
#include "motion/PolyMotion.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr float kLoadScale = geometry::kMetresPerModelUnit;

// The model's morphs driven the way one animation step drives them: the weight list (all 0
// here) and then the motion's morph weights at its current frame. Only the bone morphs matter
// for the pose.
class CPoseMorphs {
public:
    bool Build(const mmd::CPMXData& model, std::string& error)
    {
        if (!m_list.Build(model, kLoadScale)) {
            error = text::Cp932ToUtf8(m_list.GetError());
            return false;
        }
        m_weights.Attach(&m_list);
        return true;
    }

    std::span<const SActiveBoneMorph> Activate(const CPolyMotion* motion)
    {
        m_weights.ClearActiveMorphs();
        m_weights.ApplyWeightList();
        m_weights.ApplyMotionMorphs(motion, kMorphModeCPU);
        return m_weights.GetActiveBoneMorphs();
    }

private:
    CPolyMorphList m_list;
    CPolyMorphWeights m_weights;
};

// A frame number as given on the command line: a finite number not below zero.
bool ParseFrame(const char* text, double& frame)
{
    errno = 0;
    char* end = nullptr;
    frame = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(frame) && frame >= 0.0;
}

// Why the model reader refused a file: its own text where it gives one, else what a look at the
// file shows.
std::string DescribeModelFailure(const mmd::CPMXData& model, const std::string& path)
{
    if (!model.GetError().empty()) return text::Cp932ToUtf8(model.GetError());
    std::vector<uint8_t> bytes;
    if (!filesystem::ReadWholeFile(path, bytes)) return "the file cannot be read";
    if (!mmd::CPMXData::IsPMXData(bytes.data(), bytes.size())) return "it is not a PMX file";
    return "the PMX data is damaged or of an unsupported kind";
}

int Usage()
{
    std::fprintf(stderr, "usage: orrimo-tool pose MODEL MOTION|- FRAME [--physics]\n");
    return 2;
}

// Plays frames 0, 1, ... up to `frame` (the last one possibly fractional) with the scene's
// physics step of 1/30 s after each animation step; false with the reason when the bodies
// cannot be built.
bool PoseWithPhysics(const mmd::CPMXData& model, CPolySkeleton& skeleton, CPolyMotion* motion,
                     CPoseMorphs& morphs, double frame, std::string& error)
{
    bullet::CBullet world;
    world.Create();
    CPolyRigidBody rigidBody(world);
    auto animate = [&](double at) {
        if (motion != nullptr) motion->SetTime(at * 1000.0 / CPolyMotion::kFramesPerSecond);
        skeleton.UpdatePose(motion, kLoadScale, morphs.Activate(motion));
    };
    animate(0.0);
    if (!rigidBody.Build(model, kLoadScale, {}, skeleton)) {
        error = text::Cp932ToUtf8(rigidBody.GetError());
        return false;
    }
    rigidBody.ResetPhysics();
    rigidBody.StopBodies();
    const auto steps = static_cast<int64_t>(std::ceil(frame));
    for (int64_t step = 1; step <= steps; ++step) {
        animate(std::min(static_cast<double>(step), frame));
        rigidBody.Wake();
        world.Step(1.0f / static_cast<float>(CPolyMotion::kFramesPerSecond));
        rigidBody.CorrectToBone();
        rigidBody.ApplyPhysicsToBones();
    }
    return true;
}

void PrintPose(const CPolySkeleton& skeleton)
{
    for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
        const CPolyBone& bone = skeleton.GetBone(i);
        std::string line = std::to_string(i) + "\t" + text::Cp932ToUtf8(bone.name) + "\t";
        char value[32];
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                std::snprintf(value, sizeof value, row + column == 0 ? "%.6f" : " %.6f",
                              static_cast<double>(bone.worldMatrix.m[row][column]));
                line += value;
            }
        }
        std::printf("%s\n", line.c_str());
    }
}

int RunPose(int argc, char** argv)
{
    double frame = 0.0;
    const bool withPhysics = argc == 5 && std::string_view(argv[4]) == "--physics";
    if ((argc != 4 && !withPhysics) || !ParseFrame(argv[3], frame)) return Usage();
    const char* modelArgument = argv[1];
    const char* motionArgument = argv[2];
    bool hasMotion = std::string_view(motionArgument) != "-";

    mmd::CPMXData model;
    std::string modelPath = filesystem::FromOsPath(modelArgument);
    if (!model.Load(modelPath)) {
        std::fprintf(stderr, "orrimo-tool pose: the model %s was not loaded: %s\n", modelArgument,
                     DescribeModelFailure(model, modelPath).c_str());
        return 1;
    }
    CPolySkeleton skeleton;
    if (!skeleton.BuildFromPMX(model.GetBones(), kLoadScale)) {
        std::fprintf(stderr, "orrimo-tool pose: the bones of the model %s are unusable: %s\n",
                     modelArgument, text::Cp932ToUtf8(skeleton.GetError()).c_str());
        return 1;
    }
    CPolyMotion motion;
    if (hasMotion) {
        if (!motion.Load(filesystem::FromOsPath(motionArgument), true, skeleton.GetBoneNames(),
                         nullptr)) {
            std::fprintf(stderr, "orrimo-tool pose: the motion %s was not loaded: %s\n",
                         motionArgument, text::Cp932ToUtf8(motion.GetError()).c_str());
            return 1;
        }
        motion.SetTime(frame * 1000.0 / CPolyMotion::kFramesPerSecond);
        motion.SetPlaying(true);
    }

    CPoseMorphs morphs;
    if (std::string error; !morphs.Build(model, error)) {
        std::fprintf(stderr, "orrimo-tool pose: the morphs of the model %s are unusable: %s\n",
                     modelArgument, error.c_str());
        return 1;
    }
    if (withPhysics) {
        std::string error;
        if (!PoseWithPhysics(model, skeleton, hasMotion ? &motion : nullptr, morphs, frame,
                             error)) {
            std::fprintf(stderr,
                         "orrimo-tool pose: the rigid bodies of the model %s are unusable: %s\n",
                         modelArgument, error.c_str());
            return 1;
        }
        PrintPose(skeleton);
        return 0;
    }
    const CPolyMotion* playing = hasMotion ? &motion : nullptr;
    skeleton.UpdatePose(playing, kLoadScale, morphs.Activate(playing));
    PrintPose(skeleton);
    return 0;
}

const CToolCommandRegistration registration({"pose", "MODEL MOTION|- FRAME [--physics]", &RunPose});

}  // namespace
