// Real models with rigid bodies: Gene dancing, the hair fixture and the constraint models.
#include "PhysicsFixture.h"

#include "bullet/PhysicsSpace.h"
#include "motion/PolyMotion.h"

#include "TestData.h"

#include "foundation/OsPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using test::kLoadScale;

// Walks all 16 floats from m[0][0] onward, so a single NaN or infinity anywhere in the matrix
// makes it false.
bool IsFinite(const geometry::SMatrix4& m)
{
    return std::all_of(&m.m[0][0], &m.m[0][0] + 16, [](float v) { return std::isfinite(v); });
}

// Twice the largest size component: a size of (0.1, 0.3, 0.2) gives 0.6. The tests divide
// distances by it so a result below 1 means "within one body length".
float Extent(const CPolyRigid& rigid)
{
    return std::max({rigid.size.x, rigid.size.y, rigid.size.z}) * 2.0f;
}

// A model with its bodies in a world of its own, posed by an optional motion.
struct SPhysicalModel {
    // The world is declared before rigidBody because rigidBody takes it in its initializer;
    // members are built in declaration order and destroyed in reverse, so the bodies go before
    // their world.
    bullet::CBullet world;
    mmd::CPMXData data;
    CPolySkeleton skeleton;
    CPolyMotion motion;
    CPolyRigidBody rigidBody{world};
    geometry::SMatrix4 placement;
    bool hasMotion = false;
    double time = 0.0;

    // An ASSERT here only returns from Load, not from the test, so a caller that goes on must
    // check HasFatalFailure. The pose is updated before Build so the bodies are made at the posed
    // bones, and the placement is set again after Build before physics is reset and the bodies
    // stopped.
    void Load(const std::string& model, const std::string& motionPath = {})
    {
        ASSERT_TRUE(world.Create());
        ASSERT_TRUE(data.Load(filesystem::FromOsPath(test::TestDataPath(model))))
            << data.GetError();
        ASSERT_TRUE(skeleton.BuildFromPMX(data.GetBones(), kLoadScale)) << skeleton.GetError();
        if (!motionPath.empty()) {
            ASSERT_TRUE(motion.Load(filesystem::FromOsPath(test::TestDataPath(motionPath)), true,
                                    skeleton.GetBoneNames(), nullptr))
                << motion.GetError();
            hasMotion = true;
        }
        skeleton.UpdatePose(hasMotion ? &motion : nullptr, kLoadScale, {});
        rigidBody.SetPlacement(placement);
        ASSERT_TRUE(rigidBody.Build(data, kLoadScale, {}, skeleton)) << rigidBody.GetError();
        rigidBody.SetPlacement(placement);
        rigidBody.ResetPhysics();
        rigidBody.StopBodies();
    }

    // Time is kept in milliseconds for the motion, but the world steps in seconds: a frame of
    // 1000/90 ms is a step of about 0.0111 s. Bones are posed first, then the world steps, then
    // the bodies are corrected to their bones and the physics is written back to the bones.
    void Frame(double milliseconds)
    {
        time += milliseconds;
        if (hasMotion) motion.SetTime(time);
        skeleton.UpdatePose(hasMotion ? &motion : nullptr, kLoadScale, {});
        rigidBody.Wake();
        world.Step(static_cast<float>(milliseconds / 1000.0));
        rigidBody.CorrectToBone();
        rigidBody.ApplyPhysicsToBones();
    }

    // Worst distance between where the two bodies of a joint put its anchor, less what its
    // translation limits allow, relative to the larger body or the longer arm to the anchor.
    float WorstJointStrain() const
    {
        // Starting at 0 means a model without created joints reports 0, and a gap smaller than its
        // allowed slack never lowers the result.
        float worst = 0.0f;
        for (const auto& joint : rigidBody.GetJoints()) {
            if (!joint->IsCreated()) continue;
            auto* constraint = joint->bulletJoint->GetConstraint();
            btVector3 a = constraint->getCalculatedTransformA().getOrigin();
            btVector3 b = constraint->getCalculatedTransformB().getOrigin();
            // The span between the translation limits, in physics units: limits of (-1,0,0) and
            // (1,0,0) allow 2 * kToPhysicsScale.
            float allowed =
                geometry::Length(joint->translationUpperLimit - joint->translationLowerLimit) *
                bullet::kToPhysicsScale;
            float body =
                std::max(Extent(*joint->bodyA), Extent(*joint->bodyB)) * bullet::kToPhysicsScale;
            // A counterweight hangs far from its joint: its arm is part of its length.
            float arm = std::max(constraint->getFrameOffsetA().getOrigin().length(),
                                 constraint->getFrameOffsetB().getOrigin().length());
            // A gap of 0.3 with 0.1 allowed, a body of 0.4 and an arm of 0.5 gives (0.3 - 0.1) /
            // 0.5 = 0.4.
            worst = std::max(worst, ((a - b).length() - allowed) / std::max(body, arm));
        }
        return worst;
    }

    // Stops at the first non-finite matrix, checking every rigid body's transform and then every
    // bone's world matrix.
    bool AllFinite() const
    {
        for (const auto& rigid : rigidBody.GetRigids()) {
            if (!IsFinite(rigid->GetTransform())) return false;
        }
        for (size_t i = 0; i < skeleton.GetBoneCount(); ++i) {
            if (!IsFinite(skeleton.GetBone(i).worldMatrix)) return false;
        }
        return true;
    }
};

TEST(RealModelPhysicsTest, GeneKeepsItsJointsOverAMinuteOfDancing)
{
    SPhysicalModel gene;
    gene.Load("gene/Gene_light.pmx", "three-mmd-examples/vmd/wavefile_v2.vmd");
    ASSERT_EQ(gene.rigidBody.GetRigids().size(), 87u);
    ASSERT_EQ(gene.rigidBody.GetJoints().size(), 92u);
    int modes[3] = {};
    // Modes above 2 fall into the last bucket, so modes[0] counts mode-0 bodies and the other two
    // buckets count everything else; the model must have both kinds.
    for (const auto& rigid : gene.rigidBody.GetRigids()) ++modes[std::min<int>(rigid->mode, 2)];
    EXPECT_GT(modes[0], 0);
    EXPECT_GT(modes[1] + modes[2], 0);
    EXPECT_TRUE(gene.rigidBody.GetSkippedJoints().empty());
    float worst = 0.0f;
    // A minute at 90 frames a second: 5400 frames, each checked for finite matrices before its
    // strain is taken.
    for (int frame = 0; frame < 60 * 90; ++frame) {
        gene.Frame(1000.0 / 90.0);
        ASSERT_TRUE(gene.AllFinite()) << "frame " << frame;
        worst = std::max(worst, gene.WorstJointStrain());
    }
    EXPECT_LT(worst, 1.0f);
}

TEST(RealModelPhysicsTest, GeneBodiesTurnWithTheCharacter)
{
    SPhysicalModel gene;
    gene.Load("gene/Gene_light.pmx");
    // Two seconds without a motion let the bodies settle before their resting places are recorded.
    for (int frame = 0; frame < 180; ++frame) gene.Frame(1000.0 / 90.0);
    std::vector<geometry::SVector3> rest;
    for (const auto& rigid : gene.rigidBody.GetRigids()) {
        rest.push_back(rigid->GetTransform().GetTranslation());
    }

    // Turn the character half round: every body, simulated or not, ends up turned with it.
    geometry::SMatrix4 turn = geometry::RotationYMatrix(std::numbers::pi_v<float>);
    // rest[i] is later compared with the i-th rigid, so this relies on GetRigids keeping its order
    // across the turn.
    gene.rigidBody.SetPlacement(turn);
    for (int frame = 0; frame < 270; ++frame) gene.Frame(1000.0 / 90.0);
    float worst = 0.0f;
    for (size_t i = 0; i < rest.size(); ++i) {
        geometry::SVector3 turned = geometry::TransformCoord(rest[i], turn);
        const CPolyRigid& rigid = *gene.rigidBody.GetRigids()[i];
        // Each body must end within its own extent of where the half turn maps its resting place.
        worst = std::max(worst, geometry::Distance(rigid.GetTransform().GetTranslation(), turned) /
                                    Extent(rigid));
    }
    EXPECT_LT(worst, 1.0f);
    EXPECT_TRUE(gene.AllFinite());
}

TEST(RealModelPhysicsTest, HairAndConstraintModelsHangWithoutExploding)
{
    const char* models[] = {
        "unity-mmd-loader/Tests/Fixtures/Assets/test_hair_physics.pmx",
        "babylon-mmd/res/model/constraint_test.pmx", "babylon-mmd/res/model/constraint_test2.pmx",
        "babylon-mmd/res/model/constraint_test3.pmx", "babylon-mmd/res/model/constraint_test4.pmx"};
    for (const char* path : models) {
        SCOPED_TRACE(path);
        SPhysicalModel model;
        model.Load(path);
        // Load's ASSERT only left Load; this stops the test instead of simulating a half-loaded
        // model.
        if (HasFatalFailure()) return;
        EXPECT_FALSE(model.rigidBody.GetRigids().empty());
        // Ten seconds of hanging at 90 frames a second.
        for (int frame = 0; frame < 10 * 90; ++frame) model.Frame(1000.0 / 90.0);
        EXPECT_TRUE(model.AllFinite());
        EXPECT_LT(model.WorstJointStrain(), 1.0f);
    }
}

}  // namespace
