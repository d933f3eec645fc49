// Music beside a motion drives the motion time; characters sharing a motion file hear one track.
#include "character/CharacterManager.h"

#include "bullet/Bullet.h"
#include "motion/PolyMotion.h"

#include "LoopbackFixture.h"
#include "SoundTestFiles.h"
#include "TempFolder.h"
#include "TestData.h"

#include "sound/SoundBuffer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class CMotionMusicTest : public soundtest::CLoopbackTest {
protected:
    void SetUp() override
    {
        soundtest::CLoopbackTest::SetUp();
        ASSERT_TRUE(world.Create());
        std::ifstream source(test::TestDataPath("gene/motion/01_happy.vmd"), std::ios::binary);
        ASSERT_TRUE(source);
        const std::string motion(std::istreambuf_iterator<char>(source), {});
        folder.WriteFile("dance.vmd", motion);
        folder.WriteFile("other.vmd", motion);
        // Ten seconds of a quiet tone beside the first motion only.
        const auto samples = soundtest::MakeSine(2, 48000, 480000, {440.0, 440.0}, 2000.0);
        soundtest::WriteFile(folder.GetOsPath() + "/dance.wav",
                             soundtest::MakeWave(2, 48000, 16, samples));
    }

    CPolyMotion& Motion(CCharacter& character) { return *character.GetModel().GetCurrentMotion(); }

    bullet::CBullet world;
    test::CTempFolder folder;
};

TEST_F(CMotionMusicTest, SharedMusicPlaysOnceAndDrivesEveryoneOnIt)
{
    CCharacterManager manager(world);
    CCharacter& first = manager.AddCharacter(true);
    CCharacter& second = manager.AddCharacter(true);
    CCharacter& silent = manager.AddCharacter(true);
    ASSERT_TRUE(first.GetModel().SetMotion(folder.Internal("dance.vmd"), &Device()));
    ASSERT_TRUE(second.GetModel().SetMotion(folder.Internal("dance.vmd"), &Device()));
    ASSERT_TRUE(silent.GetModel().SetMotion(folder.Internal("other.vmd"), &Device()));
    ASSERT_NE(Motion(first).GetMusic(), nullptr);
    ASSERT_EQ(Motion(silent).GetMusic(), nullptr);

    manager.UpdateMotionTime(250.0f);
    EXPECT_TRUE(Motion(first).IsMusicStarted());
    EXPECT_FLOAT_EQ(Motion(first).GetMusic()->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Motion(second).GetMusic()->GetVolume(), 0.0f);
    // Without music the elapsed time drives the motion.
    EXPECT_DOUBLE_EQ(Motion(silent).GetTime(), 250.0);

    // Half a second of output later both music motions stand where the first track is.
    soundtest::Render(Device(), 24000);
    manager.UpdateMotionTime(10.0f);
    double musicTime = 0.0;
    ASSERT_TRUE(Motion(first).GetMusicTime(musicTime));
    EXPECT_GE(musicTime, 400.0);
    EXPECT_DOUBLE_EQ(Motion(first).GetTime(), musicTime);
    EXPECT_DOUBLE_EQ(Motion(second).GetTime(), musicTime);
    EXPECT_DOUBLE_EQ(Motion(silent).GetTime(), 260.0);

    // With the first gone, the second's own music is heard again.
    manager.DeleteCharacter(0);
    manager.UpdateMotionTime(10.0f);
    EXPECT_FLOAT_EQ(Motion(second).GetMusic()->GetVolume(), 1.0f);
}

}  // namespace
