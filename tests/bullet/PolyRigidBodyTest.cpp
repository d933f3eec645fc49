/*
 * Tests for CPolyRigidBody and the scene/physics conversions, run against the fixture's three-bone
 * skeleton and its world. Each test writes rigid-body and joint records with MakeBody and
 * MakeJoint and hands them to BuildFromRecords with optional setting keys. It then either inspects
 * the Bullet bodies, constraints and modes that result, or steps the world and checks where bodies
 * and bones end up. Stepping uses the fixture's Frame order, Wake, Step, CorrectToBone and
 * ApplyPhysicsToBones, or a shortened form of it when a test wants the bones to stay put.
 */
#include "PhysicsFixture.h"

#include "bullet/PhysicsSpace.h"

#include <cmath>
#include <numbers>

namespace {

using test::CPhysicsFixture;
using test::kLoadScale;
using test::MakeBody;
using test::MakeJoint;

constexpr float kPi = std::numbers::pi_v<float>;

// Read in scene units: the tests compare it with PMX heights multiplied by kLoadScale.
geometry::SVector3 BodyPosition(const CPolyRigid& rigid)
{
    return rigid.GetTransform().GetTranslation();
}

TEST(PhysicsSpaceTest, ScalesMirrorsZAndTransposes)
{
    btVector3 p = bullet::ToPhysicsPosition({1.0f, 2.0f, 3.0f});
    // Each expected value is the input times about 12.658, which is 1/0.079, with z negated.
    EXPECT_NEAR(p.x(), 12.658228f, 1e-4f);
    EXPECT_NEAR(p.y(), 25.316456f, 1e-4f);
    EXPECT_NEAR(p.z(), -37.974684f, 1e-4f);

    // A turn about Y in the left-handed scene is the opposite turn in the mirrored world:
    // scene X goes to -Z (row vectors), physics X goes to +Z (column vectors, mirrored).
    geometry::SMatrix4 turn = geometry::RotationYMatrix(kPi / 2.0f);
    turn.SetTranslation({0.5f, 0.0f, 0.25f});
    btTransform t = bullet::ToPhysics(turn);
    btVector3 x = t.getBasis() * btVector3(1, 0, 0);
    // The turned physics X axis must land on +Z, the reverse of the scene's -Z.
    EXPECT_NEAR(x.z(), 1.0f, 1e-6f);
    geometry::SMatrix4 back = bullet::ToScene(t);
    // The round trip must give back all sixteen entries, the translation row included.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(back.m[r][c], turn.m[r][c], 1e-5f);
    }
}

TEST_F(CPhysicsFixture, MassIsClampedAfterTheOverride)
{
    struct SCase {
        float pmxMass;
        const char* overrideMass;
        float simulated;
    };
    const SCase cases[] = {
        {5.0f, nullptr, 1.0f}, {0.0f, nullptr, 0.1f}, {5.0f, "0.5", 0.5f}, {0.5f, "-3", 0.1f}};
    for (const SCase& c : cases) {
        std::vector<SettingEntry> keys;
        // The first value names the body and the second is the replacement mass.
        if (c.overrideMass != nullptr) keys.push_back({"RigidBodyMass", {"box", c.overrideMass}});
        CPolyRigidBody body(world);
        ASSERT_TRUE(body.BuildFromRecords({MakeBody("box", 2, 1, 5, 10, 0, c.pmxMass)}, {},
                                          kLoadScale, keys, skeleton))
            << body.GetError();
        const CPolyRigid& rigid = *body.GetRigids()[0];
        EXPECT_FLOAT_EQ(rigid.mass, c.simulated);
        // The clamped mass must reach the Bullet body itself, for example 0.1 gives an inverse
        // mass of 10.
        EXPECT_NEAR(rigid.bulletShape.GetBody()->getInvMass(), 1.0f / c.simulated, 1e-4f);
    }
}

TEST_F(CPhysicsFixture, MalformedKeysAndDamagedBodiesFailWithNothingLeftInTheWorld)
{
    struct SCase {
        std::vector<SettingEntry> keys;
        mmd::SPMXRigidBody body;
        const char* errorPart;
    };
    mmd::SPMXRigidBody box = MakeBody("box", 2, 1, 5, 10, 0);
    mmd::SPMXRigidBody unknownShape = box;
    unknownShape.shape = 3;
    mmd::SPMXRigidBody nanMass = box;
    nanMass.mass = std::nanf("");
    mmd::SPMXRigidBody flatBox = box;
    flatBox.shape = 1;
    flatBox.size[1] = 0.0f;
    mmd::SPMXRigidBody infinitePosition = box;
    infinitePosition.position[0] = INFINITY;
    // The JointMoveLimit case gives only five numbers after the name, where the valid override at
    // the rotation test gives six. The JointRotateLimit case carries a token that is not a number,
    // and the error must quote it.
    const SCase cases[] = {
        {{{"RigidBodyMass", {"box"}}}, box, "RigidBodyMass"},
        {{{"RigidBodyMass", {"box", "heavy"}}}, box, "RigidBodyMass"},
        {{{"JointMoveLimit", {"j", "0", "0", "0", "0", "0"}}}, box, "JointMoveLimit"},
        {{{"JointRotateLimit", {"j", "0", "0", "x", "0", "0", "0"}}}, box, "\"x\""},
        {{}, unknownShape, "unknown shape 3"},
        {{}, nanMass, "mass is not a number"},
        {{}, flatBox, "box size"},
        {{}, infinitePosition, "not a finite number"},
    };
    for (const SCase& c : cases) {
        CPolyRigidBody body(world);
        // The valid head sits at index 0 so that joint j links it to the damaged record at index
        // 1.
        std::vector<mmd::SPMXRigidBody> bodies = {MakeBody("head", 0, 0, 0, 10, 0), c.body};
        EXPECT_FALSE(body.BuildFromRecords(bodies, {MakeJoint("j", 0, 1, 0, 10, 0)}, kLoadScale,
                                           c.keys, skeleton));
        EXPECT_NE(body.GetError().find(c.errorPart), std::string::npos) << body.GetError();
        // Even the valid head body must be absent after a failed build, so the build leaves
        // nothing half-added.
        EXPECT_EQ(World().getNumCollisionObjects(), 0);
        EXPECT_EQ(World().getNumConstraints(), 0);
    }
}

TEST_F(CPhysicsFixture, JointsToMissingBodiesAreSkipped)
{
    bodies = {MakeBody("head", 0, 0, 0, 10, 0)};
    // Index 7 is past the single body, the second joint links body 0 to itself, and the third has
    // a negative index.
    joints = {MakeJoint("toNowhere", 0, 7, 0, 10, 0), MakeJoint("toItself", 0, 0, 0, 10, 0),
              MakeJoint("negative", -1, 0, 0, 10, 0)};
    ASSERT_TRUE(rigidBody.BuildFromRecords(bodies, joints, kLoadScale, {}, skeleton));
    EXPECT_EQ(World().getNumConstraints(), 0);
    // The build still succeeds. Each skipped joint is reported as a string that names it, in
    // record order.
    ASSERT_EQ(rigidBody.GetSkippedJoints().size(), 3u);
    EXPECT_NE(rigidBody.GetSkippedJoints()[0].find("toNowhere"), std::string::npos);
}

TEST_F(CPhysicsFixture, RotationLimitsAreMirroredAndOverridesReplaceThem)
{
    joints = {MakeJoint("hairJoint", 0, 1, 0, 10, 0)};
    joints[0].rotationUpperLimit[0] = 30.0f * kPi / 180.0f;
    // The lower Z limit of -200 degrees wraps to 160 degrees, and after the negate-and-swap it
    // appears as the upper Z limit of -160.
    joints[0].rotationLowerLimit[2] = -200.0f * kPi / 180.0f;  // wraps to 160 degrees
    joints[0].translationUpperLimit[1] = 2.0f;
    bodies = {MakeBody("head", 0, 0, 0, 10, 0), MakeBody("hair", 1, 1, 0, 8, 0)};
    ASSERT_TRUE(rigidBody.BuildFromRecords(bodies, joints, kLoadScale, {}, skeleton));
    auto* constraint = rigidBody.GetJoints()[0]->bulletJoint->GetConstraint();
    btVector3 lower, upper;
    constraint->getAngularLowerLimit(lower);
    constraint->getAngularUpperLimit(upper);
    // X and Z limits are negated and swapped, so the PMX range 0..30 degrees about X becomes
    // -30..0.
    EXPECT_NEAR(lower.x(), -30.0f * kPi / 180.0f, 1e-5f);
    EXPECT_NEAR(upper.x(), 0.0f, 1e-6f);
    EXPECT_NEAR(upper.z(), -160.0f * kPi / 180.0f, 1e-5f);
    constraint->getLinearUpperLimit(upper);
    // The Y translation limit is not mirrored, only scaled by both factors.
    EXPECT_NEAR(upper.y(), 2.0f * kLoadScale * bullet::kToPhysicsScale, 1e-5f);

    CPolyRigidBody overridden(world);
    // The rotate override is in degrees and goes through the same mirroring, so -10..20 about X
    // comes out as -20..10. The move override's -1..3 on Y reaches the constraint unscaled.
    ASSERT_TRUE(overridden.BuildFromRecords(
        bodies, joints, kLoadScale,
        {{"JointRotateLimit", {"hairJoint", "-10", "20", "0", "0", "0", "0"}},
         {"JointMoveLimit", {"hairJoint", "0", "0", "-1", "3", "0", "0"}}},
        skeleton));
    constraint = overridden.GetJoints()[0]->bulletJoint->GetConstraint();
    constraint->getAngularLowerLimit(lower);
    constraint->getAngularUpperLimit(upper);
    EXPECT_NEAR(lower.x(), -20.0f * kPi / 180.0f, 1e-5f);
    EXPECT_NEAR(upper.x(), 10.0f * kPi / 180.0f, 1e-5f);
    constraint->getLinearLowerLimit(lower);
    constraint->getLinearUpperLimit(upper);
    EXPECT_NEAR(lower.y(), -1.0f, 1e-5f);
    EXPECT_NEAR(upper.y(), 3.0f, 1e-5f);
}

TEST_F(CPhysicsFixture, RotationSpringPromotesTheSimulatedEndBesideABoneFollower)
{
    struct SCase {
        uint8_t modeA, modeB;
        float spring;
        uint8_t expectedA, expectedB;
    };
    const SCase cases[] = {
        {0, 1, 10.0f, 0, 2}, {1, 0, 10.0f, 2, 0}, {0, 1, 0.0f, 0, 1}, {1, 1, 10.0f, 1, 1}};
    for (const SCase& c : cases) {
        mmd::SPMXJoint joint = MakeJoint("j", 0, 1, 0, 10, 0);
        joint.springRotation[1] = c.spring;
        CPolyRigidBody body(world);
        ASSERT_TRUE(body.BuildFromRecords(
            {MakeBody("a", 0, c.modeA, 0, 10, 0), MakeBody("b", 1, c.modeB, 0, 8, 0)}, {joint},
            kLoadScale, {}, skeleton));
        EXPECT_EQ(body.GetRigids()[0]->mode, c.expectedA);
        EXPECT_EQ(body.GetRigids()[1]->mode, c.expectedB);
    }
}

TEST_F(CPhysicsFixture, FreeBodyFallsAtMostTwoSubstepsPerStep)
{
    ASSERT_TRUE(rigidBody.BuildFromRecords({MakeBody("free", 2, 1, 5, 10, 0)}, {}, kLoadScale, {},
                                           skeleton));
    // Damping is zeroed so that the velocity equals gravity times the simulated time.
    rigidBody.GetRigids()[0]->bulletShape.GetBody()->setDamping(0.0f, 0.0f);
    world.Step(1.0f / 30.0f);
    // Two substeps of 1/180 s under 10 units/s^2: the rest of the 1/30 s is not simulated.
    btVector3 velocity = rigidBody.GetRigids()[0]->bulletShape.GetBody()->getLinearVelocity();
    // The expected velocity is -10 * 2/180, about -0.111; simulating the full 1/30 s would give
    // about -0.333.
    EXPECT_NEAR(velocity.y(), -10.0f * 2.0f / 180.0f, 1e-4f);
    EXPECT_LT(BodyPosition(*rigidBody.GetRigids()[0]).y, 10.0f * kLoadScale);
}

TEST_F(CPhysicsFixture, HairHangsFromItsBoneAndDrivesIt)
{
    // Free to swing about X and Z, with the translation locked.
    bodies = {MakeBody("head", 0, 0, 0, 10, 0), MakeBody("hair", 1, 1, 0, 8, 0)};
    joints = {MakeJoint("hairJoint", 0, 1, 0, 10, 0)};
    // Swing is allowed up to 3 radians about X and Z. The translation limits keep their zero
    // default, which locks the translation.
    joints[0].rotationLowerLimit[0] = joints[0].rotationLowerLimit[2] = -3.0f;
    joints[0].rotationUpperLimit[0] = joints[0].rotationUpperLimit[2] = 3.0f;
    ASSERT_TRUE(rigidBody.BuildFromRecords(bodies, joints, kLoadScale, {}, skeleton));
    const CPolyRigid& hair = *rigidBody.GetRigids()[1];
    EXPECT_EQ(rigidBody.GetBoneRigid(1), &hair);
    EXPECT_EQ(rigidBody.GetBoneJoint(1), rigidBody.GetJoints()[0].get());
    // The joint is looked up through the hair's bone, so the head bone has none.
    EXPECT_EQ(rigidBody.GetBoneJoint(0), nullptr);

    // Turn the head 90 degrees about Z: the hanging hair swings back under the joint.
    CPolyBone& head = skeleton.GetBone(0);
    head.localRotation = geometry::RotationAxis({0, 0, 1}, kPi / 2.0f);
    skeleton.UpdateWorldMatrices();
    // 600 frames at 1/90 s is about 6.7 s of settling. The world matrices are refreshed before
    // each Frame so that the turned head is seen.
    for (int frame = 0; frame < 600; ++frame) {
        skeleton.UpdateWorldMatrices();
        Frame(1.0f / 90.0f);
    }
    geometry::SVector3 joint{0.0f, 10.0f * kLoadScale, 0.0f};
    geometry::SVector3 hairPosition = BodyPosition(hair);
    // The body stays 2 units from the joint and hangs down, not out with the turned head.
    EXPECT_NEAR(geometry::Distance(hairPosition, joint), 2.0f * kLoadScale, 0.02f);
    // A hair body carried rigidly by the turned head would sit beside the joint at the joint's
    // height, 2 units off to the side. Requiring it to be more than 1.5 units below shows that it
    // hangs.
    EXPECT_LT(hairPosition.y, joint.y - 1.5f * kLoadScale);
    // The hair bone took the body's place.
    geometry::SVector3 bonePosition = skeleton.GetBone(1).GetWorldPosition();
    // ApplyPhysicsToBones has moved bone 1 onto the simulated body.
    EXPECT_NEAR(bonePosition.x, hairPosition.x, 1e-4f);
    EXPECT_NEAR(bonePosition.y, hairPosition.y, 1e-4f);
}

TEST_F(CPhysicsFixture, AdjustBoneModeDecidesWhichBodiesStayAtTheirBones)
{
    struct SCase {
        int adjustMode;
        uint8_t hairMode;
        bool staysAtBone;
    };
    // Mode 1 keeps only mode 2 bodies at their bones, while modes 2 and 3 also keep mode 1 bodies
    // there. Modes 0 and -1 let the body fall.
    const SCase cases[] = {{0, 2, false}, {1, 2, true}, {1, 1, false},
                           {2, 1, true},  {3, 1, true}, {-1, 2, false}};
    for (const SCase& c : cases) {
        // This reruns world.Create and BuildFromPMX for each case.
        SetUp();
        CPolyRigidBody body(world);
        // No joint: the hair body is free and would fall away from its bone.
        ASSERT_TRUE(body.BuildFromRecords({MakeBody("hair", 1, c.hairMode, 0, 8, 0)}, {},
                                          kLoadScale, {}, skeleton));
        body.SetAdjustBoneMode(c.adjustMode);
        for (int frame = 0; frame < 90; ++frame) {
            body.Wake();
            world.Step(1.0f / 90.0f);
            // ApplyPhysicsToBones is left out here, so bone 1 stays at rest as a fixed reference.
            body.CorrectToBone();
        }
        float distance = geometry::Distance(BodyPosition(*body.GetRigids()[0]),
                                            skeleton.GetBone(1).GetWorldPosition());
        if (c.staysAtBone) {
            EXPECT_LT(distance, 1e-4f) << c.adjustMode << " " << int(c.hairMode);
        } else {
            // After one second of free fall, 0.05 scene units marks a body that has clearly left
            // its bone.
            EXPECT_GT(distance, 0.05f) << c.adjustMode << " " << int(c.hairMode);
        }
    }
}

TEST_F(CPhysicsFixture, TeleportAtRestMovesBodiesRigidlyWithoutSwinging)
{
    BuildHair();
    // 180 frames let the hair settle at rest before the move.
    for (int frame = 0; frame < 180; ++frame) Frame(1.0f / 90.0f);
    const CPolyRigid& hair = *rigidBody.GetRigids()[1];
    geometry::SVector3 before = BodyPosition(hair);

    geometry::SMatrix4 placement = geometry::RotationYMatrix(kPi / 2.0f);
    placement.SetTranslation({3.0f, 0.0f, -2.0f});
    rigidBody.SetPlacement(placement);
    geometry::SVector3 moved = geometry::TransformCoord(before, placement);
    // SetPlacement moves the bodies at once, before any step, by the same rotation and translation
    // applied to the earlier position.
    EXPECT_NEAR(geometry::Distance(BodyPosition(hair), moved), 0.0f, 1e-4f);
    for (int frame = 0; frame < 30; ++frame) {
        Frame(1.0f / 90.0f);
        // Through the following frames the jump must not turn into a swing or into velocity.
        EXPECT_LT(geometry::Distance(BodyPosition(hair), moved), 2e-3f) << frame;
        EXPECT_LT(hair.bulletShape.GetBody()->getLinearVelocity().length(), 0.5f) << frame;
    }
}

TEST_F(CPhysicsFixture, ResetSequencePutsBodiesBackOnTheirBonesAtRest)
{
    BuildHair();
    CPolyRigid& hair = *rigidBody.GetRigids()[1];
    // A sideways kick of 50 units/s pushes the hair well off its rest place.
    hair.bulletShape.GetBody()->setLinearVelocity(btVector3(50, 0, 0));
    for (int frame = 0; frame < 20; ++frame) Frame(1.0f / 90.0f);
    // This guard shows the body really moved, so the reset check below cannot pass without the
    // reset doing anything.
    ASSERT_GT(geometry::Distance(BodyPosition(hair), {0, 8 * kLoadScale, 0}), 0.01f);

    // As after a load or a reset command: the animation step first, then the sequence.
    skeleton.UpdateWorldMatrices();
    geometry::SMatrix4 placement;
    placement.SetTranslation({1.0f, 0.0f, 0.0f});
    rigidBody.SetPlacement(placement);
    // The animation step comes first, then the placement, then ResetPhysics and then StopBodies.
    rigidBody.ResetPhysics();
    rigidBody.StopBodies();
    // The hair ends at its bone, shifted 1 unit in x by the placement, with exactly zero linear
    // and angular velocity.
    EXPECT_NEAR(geometry::Distance(BodyPosition(hair), {1.0f, 8 * kLoadScale, 0}), 0.0f, 1e-4f);
    EXPECT_EQ(hair.bulletShape.GetBody()->getLinearVelocity().length(), 0.0f);
    EXPECT_EQ(hair.bulletShape.GetBody()->getAngularVelocity().length(), 0.0f);
}

TEST_F(CPhysicsFixture, ClearTakesBodiesAndJointsOutOfTheWorld)
{
    BuildHair();
    // Two bodies and one joint are in the world before Clear.
    EXPECT_EQ(World().getNumCollisionObjects(), 2);
    EXPECT_EQ(World().getNumConstraints(), 1);
    rigidBody.Clear();
    EXPECT_EQ(World().getNumCollisionObjects(), 0);
    EXPECT_EQ(World().getNumConstraints(), 0);
    // Clear also removes the bone-to-body lookup.
    EXPECT_EQ(rigidBody.GetBoneRigid(1), nullptr);
}

// What the debug views read: each body's shape, size and mode as built, and where the bodies
// and the connected joints are now, the model's placement included; a joint to a missing body
// is left out.
TEST_F(CPhysicsFixture, ShapesAndCurrentTransformsOfBodiesAndJoints)
{
    bodies = {MakeBody("head", 0, 0, 0, 10, 0), MakeBody("hair", 1, 1, 0, 8, 0)};
    bodies[1].shape = 2;
    // For shape 2 the test reads size x and y, each reported in scene units, for example 0.3 *
    // 0.079.
    bodies[1].size[0] = 0.3f;
    bodies[1].size[1] = 1.0f;
    // The loose joint points at a missing body, so only one joint transform is expected.
    joints = {MakeJoint("hairJoint", 0, 1, 0, 10, 0), MakeJoint("loose", 0, 7, 0, 9, 0)};
    ASSERT_TRUE(rigidBody.BuildFromRecords(bodies, joints, kLoadScale, {}, skeleton))
        << rigidBody.GetError();

    const std::vector<SPolyRigidShape> shapes = rigidBody.GetRigidShapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].shape, 0);
    EXPECT_NEAR(shapes[0].size.x, 0.5f * kLoadScale, 1e-6f);
    EXPECT_EQ(shapes[0].mode, 0);
    EXPECT_EQ(shapes[1].shape, 2);
    EXPECT_NEAR(shapes[1].size.x, 0.3f * kLoadScale, 1e-6f);
    EXPECT_NEAR(shapes[1].size.y, 1.0f * kLoadScale, 1e-6f);
    EXPECT_EQ(shapes[1].mode, 1);

    geometry::SMatrix4 placement = geometry::RotationYMatrix(kPi / 2.0f);
    placement.SetTranslation({3.0f, 0.0f, -2.0f});
    rigidBody.SetPlacement(placement);
    std::vector<geometry::SMatrix4> transforms;
    rigidBody.GetRigidTransforms(transforms);
    ASSERT_EQ(transforms.size(), 2u);
    const float heights[2] = {10, 8};
    for (int i = 0; i < 2; ++i) {
        const geometry::SVector3 expected =
            geometry::TransformCoord({0, heights[i] * kLoadScale, 0}, placement);
        EXPECT_NEAR(geometry::Distance(transforms[i].GetTranslation(), expected), 0.0f, 1e-4f) << i;
    }
    // The same vector is refilled, not appended to, so its size drops from 2 to 1.
    rigidBody.GetJointTransforms(transforms);
    ASSERT_EQ(transforms.size(), 1u);
    const geometry::SVector3 joint = geometry::TransformCoord({0, 10 * kLoadScale, 0}, placement);
    EXPECT_NEAR(geometry::Distance(transforms[0].GetTranslation(), joint), 0.0f, 1e-4f);
    // Turned with the placement: the joint's x axis now points along −z.
    EXPECT_NEAR(transforms[0].m[0][2], -1.0f, 1e-4f);
}

TEST(CBulletTest, GravityFollowsTheFactorAndBadStepsDoNothing)
{
    bullet::CBullet world;
    // The factor is set before Create, and 0.98 gives a gravity of -9.8 on Y, that is, the factor
    // times -10.
    world.SetGravity(0.98f);
    ASSERT_TRUE(world.Create());
    EXPECT_NEAR(world.GetWorld()->getGravity().y(), -9.8f, 1e-5f);
    // A NaN step, a negative step and a zero step must each return without effect. Nothing else is
    // asserted.
    world.Step(std::nanf(""));
    world.Step(-1.0f);
    world.Step(0.0f);
}

}  // namespace
