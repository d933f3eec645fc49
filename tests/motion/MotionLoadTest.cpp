// Loading motions from files: the setting file and music beside them, the manager, and the
// real motions and poses of the test data.
#include "motion/MotionManager.h"
#include "motion/PolyMotion.h"

#include "TempFolder.h"
#include "TestData.h"
#include "VMDImage.h"

#include "foundation/FileImageMaker.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundDevice.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One bone key for "arm" at frame 30 with every other field at its default, giving a motion with
// one bone track.
std::string MotionBytes()
{
    test::SVMDImage image;
    test::SVMDImageBoneKey key;
    key.name = "arm";
    key.frame = 30;
    image.bones.push_back(key);
    return image.BuildString();
}

// One second of 16-bit mono silence at 8 kHz.
std::string WaveBytes()
{
    // Data size is 8000 samples times 2 bytes = 16000; the RIFF size 36 + 16000 counts everything
    // after the first 8 bytes.
    const uint32_t samples = 8000;
    fileimage::CFileImageMaker maker;
    maker.WriteBytes("RIFF", 4);
    maker.WriteUInt32(36 + samples * 2);
    maker.WriteBytes("WAVEfmt ", 8);
    maker.WriteUInt32(16);
    // PCM format 1 and one channel; then 8000 Hz, a byte rate of 8000 × 2 = 16000, a block of 2
    // bytes and 16 bits per sample.
    maker.WriteUInt16(1);
    maker.WriteUInt16(1);
    maker.WriteUInt32(8000);
    maker.WriteUInt32(16000);
    maker.WriteUInt16(2);
    maker.WriteUInt16(16);
    maker.WriteBytes("data", 4);
    maker.WriteUInt32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) maker.WriteUInt16(0);
    return std::string(maker.GetBytes().begin(), maker.GetBytes().end());
}

sound::CSoundDevice& LoopbackDevice()
{
    // Function-local static: one device is shared by every test in the process and initialized on
    // first use; if that fails, the failure is recorded and the next call tries again.
    static sound::CSoundDevice device;
    if (!device.IsInitialized()) {
        EXPECT_TRUE(device.InitializeLoopback(false, 48000)) << device.GetError();
    }
    return device;
}

TEST(MotionLoad, SettingFileGivesTheSoundOffset)
{
    struct SCase {
        const char* settingText;  // nullptr: no file
        float offset;
    };
    const SCase cases[] = {
        {"SoundOffsetTime = 1.5;", 1.5f},
        {"Other = 3;\nSoundOffsetTime = \"-0.25\";", -0.25f},
        {"SoundOffsetTime = 1, 2;", 0.0f},  // not exactly one value
        {"SoundOffsetTime = abc;", 0.0f},
        {"SoundOffsetTime = 1.5", 0.0f},  // syntax error: the file is ignored
        {nullptr, 0.0f},
    };
    for (const SCase& c : cases) {
        // A new folder per case keeps a setting file from one case out of the next.
        test::CTempFolder folder;
        folder.WriteFile("dance.vmd", MotionBytes());
        if (c.settingText != nullptr) folder.WriteFile("dance.setting.txt", c.settingText);
        CPolyMotion motion;
        // Looping is on and no sound device is passed, so no music is loaded whatever files lie
        // beside the motion.
        ASSERT_TRUE(motion.Load(folder.Internal("dance.vmd"), true, {"arm"}, nullptr))
            << motion.GetError();
        EXPECT_FLOAT_EQ(motion.GetSetting().GetSoundOffsetTime(), c.offset)
            << (c.settingText ? c.settingText : "no file");
        // Bone number 0 is "arm", bound to track 0.
        EXPECT_EQ(motion.GetBoneBinding(0), 0);
        EXPECT_TRUE(motion.IsLooping());
        EXPECT_EQ(motion.GetMusic(), nullptr);
    }
}

TEST(MotionLoad, MusicIsTheFirstExistingFileInExtensionOrder)
{
    sound::CSoundDevice& device = LoopbackDevice();
    ASSERT_TRUE(device.IsInitialized());
    {
        test::CTempFolder folder;
        folder.WriteFile("dance.vmd", MotionBytes());
        folder.WriteFile("dance.setting.txt", "SoundOffsetTime = 2;");
        folder.WriteFile("dance.wav", WaveBytes());
        // The wav must still be chosen although an entry named dance.flac exists as a folder.
        std::filesystem::create_directory(folder.GetOsPath() +
                                          "/dance.flac");  // a folder is no file
        CPolyMotion motion;
        ASSERT_TRUE(motion.Load(folder.Internal("dance.vmd"), true, {"arm"}, &device))
            << motion.GetError();
        ASSERT_NE(motion.GetMusic(), nullptr);
        // A rate of 8000 shows the wav written by WaveBytes was loaded, not the device's 48000.
        EXPECT_EQ(motion.GetMusic()->GetSampleRate(), 8000);
        EXPECT_FALSE(motion.GetMusic()->IsPlaying());
        double time = 0.0;
        ASSERT_TRUE(motion.GetMusicTime(time));
        EXPECT_DOUBLE_EQ(time, 2000.0);  // the offset plus position 0
    }
    {
        // An unreadable mp3 comes before the wav: it is the one tried, and the motion plays
        // without music.
        test::CTempFolder folder;
        folder.WriteFile("dance.vmd", MotionBytes());
        folder.WriteFile("dance.mp3", "not an mp3 at all");
        folder.WriteFile("dance.wav", WaveBytes());
        CPolyMotion motion;
        ASSERT_TRUE(motion.Load(folder.Internal("dance.vmd"), true, {"arm"}, &device));
        EXPECT_EQ(motion.GetMusic(), nullptr);
        double time = 0.0;
        EXPECT_FALSE(motion.GetMusicTime(time));
    }
}

TEST(MotionManager, LoadsByNameAndKeepsTheErrorOfAFailure)
{
    test::CTempFolder folder;
    folder.WriteFile("dance.vmd", MotionBytes());
    // 70 bytes ends 16 bytes into the first bone key, which starts at byte 54 and would need 111
    // bytes.
    folder.WriteFile("broken.vmd", MotionBytes().substr(0, 70));
    CMotionManager manager;
    // The empty string is a valid motion name; with names {"x", "arm"} the arm is bone number 1,
    // hence the binding checked below.
    ASSERT_TRUE(manager.Load("", folder.Internal("dance.vmd"), true, {"x", "arm"}, nullptr));
    CPolyMotion* motion = manager.Find("");
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->GetBoneBinding(1), 0);
    EXPECT_EQ(motion->GetPath(), folder.Internal("dance.vmd"));

    // Each failure leaves an error that names the file, for a broken file and for a missing one.
    EXPECT_FALSE(manager.Load("other", folder.Internal("broken.vmd"), true, {"arm"}, nullptr));
    EXPECT_NE(manager.GetError().find("broken.vmd"), std::string::npos) << manager.GetError();
    EXPECT_FALSE(manager.Load("third", folder.Internal("missing.vmd"), true, {"arm"}, nullptr));
    EXPECT_NE(manager.GetError().find("missing.vmd"), std::string::npos);
    EXPECT_EQ(manager.Find("")->GetBoneBinding(1), 0);  // the loaded motion is untouched

    // Rebinding with a new name list moves the arm to bone number 0.
    manager.BindAll({"arm"});
    EXPECT_EQ(manager.Find("")->GetBoneBinding(0), 0);
    manager.RemoveAll();
    // After RemoveAll the name no longer finds a motion.
    EXPECT_EQ(manager.Find(""), nullptr);
}

TEST(MotionLoad, RealMotionsBuildTheirTracks)
{
    CPolyMotion wave;
    ASSERT_TRUE(wave.Load(test::TestDataInternalPath("three-mmd-examples/vmd/wavefile_v2.vmd"),
                          true, {}, nullptr));
    size_t boneKeys = 0;
    for (const auto& track : wave.GetBoneTracks()) {
        boneKeys += track.size();
        // Keys within each track are in frame order after loading.
        for (size_t i = 1; i < track.size(); ++i) ASSERT_LE(track[i - 1].frame, track[i].frame);
    }
    // Counts are those of the test data file.
    EXPECT_EQ(boneKeys, 14160u);
    size_t morphKeys = 0;
    for (const SMotionMorphTrack& track : wave.GetMorphTracks()) morphKeys += track.keys.size();
    EXPECT_EQ(morphKeys, 1279u);
    EXPECT_TRUE(wave.IsAdultUseForbidden());
    // Somewhere in the dance a morph is reported.
    bool isAnyMorphReported = false;
    // Steps 10 frames at a time, turning frames into milliseconds at 30 frames per second, and
    // stops at the first time a morph is reported.
    for (uint32_t frame = 0; frame <= wave.GetLastFrame() && !isAnyMorphReported; frame += 10) {
        wave.SetTime(frame * 1000.0 / 30.0);
        isAnyMorphReported = !wave.GetMorphWeights().empty();
    }
    EXPECT_TRUE(isAnyMorphReported);

    CPolyMotion camera;
    ASSERT_TRUE(
        camera.Load(test::TestDataInternalPath("three-mmd-examples/vmd/wavefile_camera.vmd"), true,
                    {}, nullptr));
    EXPECT_EQ(camera.GetCameraTrack().size(), 70u);
    // 2000 ms is frame 60.
    camera.SetTime(2000.0);
    SCameraPose pose;
    ASSERT_TRUE(camera.GetCameraPose(pose));
    EXPECT_TRUE(std::isfinite(pose.eye.x) && std::isfinite(pose.eye.y) &&
                std::isfinite(pose.eye.z));
    EXPECT_GT(pose.viewAngle, 0.0f);

    CPolyMotion withIK;
    ASSERT_TRUE(withIK.Load(
        test::TestDataInternalPath("babylon-mmd/res/motion/physics_toggle_test_yyb10th.vmd"), true,
        {}, nullptr));
    size_t ikKeys = 0;
    for (const auto& track : withIK.GetIKTracks()) ikKeys += track.size();
    EXPECT_GT(ikKeys, 0u);
}

// A pose holds one key per bone at frame 0, shown at every time.
TEST(MotionLoad, PoseIsTheSameAtEveryTime)
{
    CPolyMotion pose;
    ASSERT_TRUE(
        pose.Load(test::TestDataInternalPath("three-mmd-examples/vpd/01.vpd"), true, {}, nullptr));
    // The VPD pose has a last frame of 0 and one track for each of its 93 bones.
    EXPECT_EQ(pose.GetLastFrame(), 0u);
    ASSERT_EQ(pose.GetBoneTracks().size(), 93u);
    for (double time : {0.0, 1234.0, 99999.0}) {
        pose.SetTime(time);
        // With a length of 0 any time gives frame 0.
        EXPECT_EQ(pose.GetFrame(), 0.0f);
        for (int32_t number = 0; number < 93; ++number) {
            SBonePose bonePose;
            ASSERT_TRUE(pose.GetBonePose(number, pose.GetFrame(), bonePose));
            // Each bone's pose equals its single key.
            EXPECT_EQ(bonePose.rotation.w, pose.GetBoneTracks()[number][0].rotation.w);
        }
    }
}

}  // namespace
