// Characters on the stage: the list, placement, loading with setting files, motion time and
// physics of several real models together.
#include "character/CharacterManager.h"

#include "bullet/Bullet.h"
#include "motion/PolyMotion.h"

#include "GLFixture.h"
#include "TempFolder.h"
#include "TestData.h"

#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"
#include "mmd/PMXData.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// Test data paths shared by the load tests below.
const char* const kGene = "gene/Gene_light.pmx";
const char* const kDance = "three-mmd-examples/vmd/wavefile_v2.vmd";
const char* const kHairModel = "unity-mmd-loader/Tests/Fixtures/Assets/test_hair_physics.pmx";

// Gives the form of a test data path that LoadModel and SetMotion take.
std::string Internal(const std::string& relative)
{
    return test::TestDataInternalPath(relative);
}

// Walks all 16 floats from m[0][0] onward, so a single NaN or infinity anywhere in the matrix
// makes it false.
bool IsFinite(const geometry::SMatrix4& m)
{
    return std::all_of(&m.m[0][0], &m.m[0][0] + 16, [](float v) { return std::isfinite(v); });
}

TEST(CharacterManagerTest, AddsBesideTheCurrentAndKeepsTheCurrentIndexValid)
{
    bullet::CBullet world;
    ASSERT_TRUE(world.Create());
    CCharacterManager manager(world);
    EXPECT_EQ(manager.GetCurrent(), nullptr);
    for (int i = 0; i < 3; ++i) {
        CCharacter& added = manager.AddCharacter(true);
        EXPECT_EQ(manager.GetCurrent(), &added);
        // Each character added with true is placed 1.25 m further along X than the one before: 0,
        // 1.25, 2.5.
        EXPECT_FLOAT_EQ(added.GetPosition().x, 1.25f * i);
    }
    // With three characters, index 3 and index -1 are both out of range and leave the current
    // index at 2.
    manager.SetCurrent(3);
    manager.SetCurrent(-1);
    EXPECT_EQ(manager.GetCurrentIndex(), 2);
    manager.SetCurrent(0);
    manager.GetCurrent()->SetPosition(0.0f, 0.0f, 4.0f);
    manager.GetCurrent()->SetRotation(0.0f, 45.0f, 0.0f);
    // The new character stands 1.25 m to the side of the current one's place (0, 0, 4) but does
    // not take its 45 degree turn: its rotation is the identity quaternion, w = 1.
    CCharacter& beside = manager.AddCharacter(false);
    EXPECT_FLOAT_EQ(beside.GetPosition().x, 1.25f);
    EXPECT_FLOAT_EQ(beside.GetPosition().z, 4.0f);
    EXPECT_FLOAT_EQ(beside.GetRotation().w, 1.0f);

    // Deleting the current, last character makes the first current.
    manager.DeleteCharacter(3);
    EXPECT_EQ(manager.GetCurrentIndex(), 0);
    manager.SetCurrent(1);
    // Deleting a character before the current one leaves the current index at 1, so it now names
    // the character that was at index 2.
    manager.DeleteCharacter(0);
    EXPECT_EQ(manager.GetCurrentIndex(), 1);
    // An index past the end deletes nothing; two characters remain.
    manager.DeleteCharacter(9);
    EXPECT_EQ(manager.GetCount(), 2u);
    manager.Clear();
    EXPECT_EQ(manager.GetCount(), 0u);
    EXPECT_EQ(manager.GetCurrent(), nullptr);
}

// Angles are in degrees. Turning (90, 90, 0) must take +X to +Y, which only holds when Y is
// applied before X.
TEST(CharacterTest, RotationTurnsAboutYThenXThenZ)
{
    bullet::CBullet world;
    CCharacter character(world, true);
    character.SetRotation(90.0f, 90.0f, 0.0f);
    // Y first takes +X to -Z; X then takes -Z to +Y. The other order would leave -Z.
    geometry::SVector3 x = geometry::TransformNormal({1.0f, 0.0f, 0.0f}, character.GetPlacement());
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.y, 1.0f, 1e-6f);
    EXPECT_NEAR(x.z, 0.0f, 1e-6f);
}

// CGLFixture's SetUp runs first for the GL side that Graph() gives LoadModel, then each test gets
// its own physics world and temporary folder.
class CCharacterLoadTest : public test::CGLFixture {
protected:
    void SetUp() override
    {
        test::CGLFixture::SetUp();
        ASSERT_TRUE(world.Create());
    }

    // Copies a test data file byte for byte into the temporary folder under a new name; its ASSERT
    // only returns from this helper.
    void CopyTestData(const std::string& relative, const std::string& name)
    {
        std::ifstream source(test::TestDataPath(relative), std::ios::binary);
        ASSERT_TRUE(source) << relative;
        folder.WriteFile(name, std::string(std::istreambuf_iterator<char>(source), {}));
    }

    bullet::CBullet world;
    test::CTempFolder folder;
};

TEST_F(CCharacterLoadTest, SettingFileErrorsNotifyButKeyErrorsFailTheLoad)
{
    CopyTestData(kHairModel, "hair.pmx");
    CCharacter character(world, true);

    // A syntax error: the notification, then the model without keys.
    folder.WriteFile("hair.setting.txt", "RigidBodyMass = \"unclosed;\n");
    ASSERT_TRUE(character.LoadModel(folder.Internal("hair.pmx"), false, false, Graph()))
        << character.GetErrorText();
    EXPECT_EQ(character.GetNotification(), CCharacter::kSettingFileError);
    const int bodies = world.GetWorld()->getNumCollisionObjects();
    EXPECT_GT(bodies, 0);
    EXPECT_EQ(static_cast<size_t>(bodies), character.GetRigidBody().GetRigids().size());

    // A key with the wrong number of values fails the load and leaves no model and no bodies.
    folder.WriteFile("hair.setting.txt", "RigidBodyMass = \"x\";\n");
    EXPECT_FALSE(character.LoadModel(folder.Internal("hair.pmx"), false, false, Graph()));
    EXPECT_TRUE(character.GetNotification().empty());
    EXPECT_EQ(character.GetErrorText().rfind(std::string(CCharacter::kModelFileError) + "\n", 0),
              0u);
    EXPECT_FALSE(character.GetModel().IsLoaded());
    EXPECT_EQ(world.GetWorld()->getNumCollisionObjects(), 0);

    // The player body reads its own file and limits its arms.
    folder.WriteFile("hair.player.txt", "PlayerLeftWristBoneName = \"w\";\n");
    // hair.setting.txt still holds the key that failed before, yet this load succeeds and makes as
    // many bodies as the first one.
    ASSERT_TRUE(character.LoadModel(folder.Internal("hair.pmx"), true, false, Graph()));
    EXPECT_EQ(character.GetPlayerBodySetting().left.wristBoneName, "w");
    EXPECT_EQ(world.GetWorld()->getNumCollisionObjects(), bodies);

    // An empty path clears.
    EXPECT_TRUE(character.LoadModel("", false, false, Graph()));
    EXPECT_EQ(world.GetWorld()->getNumCollisionObjects(), 0);
}

TEST_F(CCharacterLoadTest, MotionSyncFollowsTheTargetWhateverItsLength)
{
    CCharacterManager manager(world);
    CCharacter& leader = manager.AddCharacter(true);
    CCharacter& follower = manager.AddCharacter(true);
    for (CCharacter* character : {&leader, &follower}) {
        ASSERT_TRUE(character->LoadModel(Internal(kGene), false, false, Graph()));
    }
    ASSERT_TRUE(leader.GetModel().SetMotion(Internal(kDance), nullptr));
    ASSERT_TRUE(follower.GetModel().SetMotion(Internal("gene/motion/01_happy.vmd"), nullptr));
    // Without a sync target each character runs its own motion: one second of update puts the
    // follower at 1000 ms.
    manager.UpdateMotionTime(1000.0f);
    EXPECT_DOUBLE_EQ(follower.GetModel().GetCurrentMotion()->GetTime(), 1000.0);

    follower.SetMotionSyncTarget(0);
    // 1000 + 10 * 700 = 8000 ms for the leader, and the follower, synced to index 0, takes the
    // leader's time though its own motion has another length.
    for (int frame = 0; frame < 10; ++frame) manager.UpdateMotionTime(700.0f);
    EXPECT_DOUBLE_EQ(leader.GetModel().GetCurrentMotion()->GetTime(), 8000.0);
    EXPECT_DOUBLE_EQ(follower.GetModel().GetCurrentMotion()->GetTime(),
                     leader.GetModel().GetCurrentMotion()->GetTime());
    // A target that no longer exists is ignored.
    follower.SetMotionSyncTarget(5);
    // With only two characters index 5 does not exist, so the follower keeps its own time, still
    // above 0.
    manager.UpdateMotionTime(100.0f);
    EXPECT_GT(follower.GetModel().GetCurrentMotion()->GetTime(), 0.0);
}

TEST_F(CCharacterLoadTest, TheVoiceSitsAtTheHeadBoneWhereverTheCharacterStands)
{
    mmd::CPMXData pmx;
    ASSERT_TRUE(pmx.Load(Internal(kGene)));
    // Bone names are compared in their CP932 form, so the head's name is converted before the
    // search.
    const std::string headName = text::Utf8ToCp932("頭");
    auto head = std::find_if(pmx.GetBones().begin(), pmx.GetBones().end(),
                             [&](const mmd::SPMXBone& bone) { return bone.name == headName; });
    ASSERT_NE(head, pmx.GetBones().end());

    CCharacter character(world, true);
    ASSERT_TRUE(character.LoadModel(Internal(kGene), false, false, Graph()));
    // Turned half round about Y and moved: the head's bind position, mirrored in X and Z.
    character.SetRotation(0.0f, 180.0f, 0.0f);
    character.SetPosition(1.25f, 0.0f, 2.0f);
    const geometry::SVector3 voice = character.GetModel().GetSoundPosition();
    EXPECT_NEAR(voice.x, 1.25f - head->position[0] * CCharacter::kLoadScale, 1e-4f);
    EXPECT_NEAR(voice.y, head->position[1] * CCharacter::kLoadScale, 1e-4f);
    EXPECT_NEAR(voice.z, 2.0f - head->position[2] * CCharacter::kLoadScale, 1e-4f);
    EXPECT_GT(voice.y, 1.0f) << "a head is above the floor";
}

TEST_F(CCharacterLoadTest, FiveGenesDanceWithPhysicsWithoutANaN)
{
    CCharacterManager manager(world);
    for (int i = 0; i < 5; ++i) {
        CCharacter& character = manager.AddCharacter(true);
        ASSERT_TRUE(character.LoadModel(Internal(kGene), false, false, Graph()))
            << character.GetErrorText();
        ASSERT_TRUE(character.GetModel().SetMotion(Internal(kDance), nullptr));
    }
    // All five characters share one world: 5 * 87 = 435 collision objects.
    EXPECT_EQ(world.GetWorld()->getNumCollisionObjects(), 5 * 87);
    for (int frame = 0; frame < 5 * 90; ++frame) {
        // Motion time and model updates take milliseconds while the physics step takes seconds;
        // 450 frames make five seconds.
        manager.UpdateMotionTime(1000.0f / 90.0f);
        for (int i = 0; i < 5; ++i) manager.GetCharacter(i)->GetModel().Update(1000.0f / 90.0f, 0);
        manager.UpdatePhysics(1.0f / 90.0f);
    }
    std::vector<geometry::SMatrix4> matrices;
    // The matrices come out character after character, boneCount each, so character i's first bone
    // sits at index i * boneCount.
    manager.CollectBoneMatrices(matrices);
    const size_t boneCount = manager.GetCurrent()->GetModel().GetSkeleton().GetBoneCount();
    ASSERT_EQ(matrices.size(), 5 * boneCount);
    EXPECT_TRUE(std::all_of(matrices.begin(), matrices.end(), IsFinite));
    // Each character's bones stand around its own place, 1.25 m apart.
    for (int i = 0; i < 5; ++i) {
        const geometry::SVector3 root = matrices[i * boneCount].GetTranslation();
        EXPECT_NEAR(root.x, 1.25f * i, 1.0f) << i;
    }
}

}  // namespace
