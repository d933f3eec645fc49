// What the loopback device renders: levels, sides, distance, Doppler, reverb, loops and seeks.
#include "sound/SoundBuffer.h"

#include "LoopbackFixture.h"
#include "SoundTestFiles.h"
#include "sound/ReverbPreset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using sound::CSoundBuffer;
using sound::SVector3;
using soundtest::ChannelRms;
using soundtest::CLoopbackTest;
using soundtest::kLoopbackRate;
using soundtest::Render;

constexpr int kRate = 48000;

class SoundPlaybackTest : public CLoopbackTest {
protected:
    // A voice playing a looping tone, created through Create and Submit.
    void StartTone(CSoundBuffer& buffer, int channels, bool is3D, double hz = 1000.0,
                   int frames = kRate / 10, bool isLooping = true, uint32_t start = 0)
    {
        std::vector<int16_t> samples = soundtest::MakeSine(channels, kRate, frames, {hz, hz});
        std::vector<uint8_t> bytes = soundtest::ToBytes(samples);
        ASSERT_TRUE(buffer.Create(channels, kRate, static_cast<uint32_t>(frames), is3D, Device()));
        ASSERT_TRUE(buffer.Submit(bytes.data(), bytes.size(), isLooping, start));
        buffer.Play();
    }
    // Level of both channels over 0.1 s after the voice settled at a new place.
    std::pair<double, double> Levels(CSoundBuffer& voice, const SVector3& position,
                                     const SVector3& velocity = {})
    {
        EXPECT_TRUE(voice.Apply3D(position, Device(), velocity));
        Render(Device(), kLoopbackRate / 20);
        std::vector<float> out = Render(Device(), kLoopbackRate / 10);
        return {ChannelRms(out, 0), ChannelRms(out, 1)};
    }
};

TEST_F(SoundPlaybackTest, NothingIsHeardBeforePlayAndAfterStop)
{
    CSoundBuffer buffer;
    std::vector<uint8_t> bytes =
        soundtest::ToBytes(soundtest::MakeSine(1, kRate, kRate / 10, {500.0}));
    ASSERT_TRUE(buffer.Create(1, kRate, kRate / 10, false, Device()));
    ASSERT_TRUE(buffer.Submit(bytes.data(), bytes.size(), true, 0));
    EXPECT_EQ(ChannelRms(Render(Device(), 4800), 0), 0.0);
    buffer.Play();
    EXPECT_GT(ChannelRms(Render(Device(), 4800), 0), 0.05);
    buffer.Stop();
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_EQ(ChannelRms(Render(Device(), 4800), 0), 0.0);
}

TEST_F(SoundPlaybackTest, StereoMusicKeepsItsChannels)
{
    std::vector<int16_t> samples = soundtest::MakeSine(2, kRate, kRate / 10, {1000.0, 1000.0});
    for (size_t i = 1; i < samples.size(); i += 2) samples[i] = 0;  // right channel silent
    std::vector<uint8_t> bytes = soundtest::ToBytes(samples);
    CSoundBuffer music;
    ASSERT_TRUE(music.Create(2, kRate, kRate / 10, false, Device()));
    ASSERT_TRUE(music.Submit(bytes.data(), bytes.size(), true, 0));
    music.Play();
    std::vector<float> out = Render(Device(), 4800);
    EXPECT_NEAR(ChannelRms(out, 0), 12000.0 / 32768.0 / std::sqrt(2.0), 0.02);
    EXPECT_LT(ChannelRms(out, 1), 0.001);
}

TEST_F(SoundPlaybackTest, LoopingRepeatsAndOneShotEnds)
{
    // 50 ms of tone, 200 ms rendered.
    CSoundBuffer looping;
    StartTone(looping, 1, false, 1000.0, kRate / 20, true);
    std::vector<float> out = Render(Device(), kRate / 5);
    EXPECT_GT(ChannelRms(out, 0, kRate * 3 / 20, kRate / 5), 0.05);
    looping.Release();

    CSoundBuffer once;
    StartTone(once, 1, false, 1000.0, kRate / 20, false);
    out = Render(Device(), kRate / 5);
    EXPECT_GT(ChannelRms(out, 0, 0, kRate / 40), 0.05);
    EXPECT_EQ(ChannelRms(out, 0, kRate / 10, kRate / 5), 0.0);
    // A drained voice stays silent when started again.
    once.Play();
    EXPECT_EQ(ChannelRms(Render(Device(), 2400), 0), 0.0);
}

TEST_F(SoundPlaybackTest, StopKeepsThePositionAndPlayResumes)
{
    CSoundBuffer buffer;
    StartTone(buffer, 1, false, 1000.0, kRate, true);
    Render(Device(), 9600);
    buffer.Stop();
    uint32_t stopped = buffer.GetPlayPosition();
    EXPECT_NEAR(stopped, 9600.0, 1200.0);
    Render(Device(), 4800);
    EXPECT_EQ(buffer.GetPlayPosition(), stopped);
    buffer.Play();
    Render(Device(), 4800);
    EXPECT_NEAR(buffer.GetPlayPosition(), stopped + 4800.0, 1200.0);
}

TEST_F(SoundPlaybackTest, SeekRules)
{
    CSoundBuffer buffer;
    std::vector<uint8_t> bytes = soundtest::ToBytes(soundtest::MakeSine(1, kRate, kRate, {1000.0}));
    ASSERT_TRUE(buffer.Create(1, kRate, kRate, false, Device()));
    ASSERT_TRUE(buffer.Submit(bytes.data(), bytes.size(), true, 0));
    // Only a playing voice seeks.
    EXPECT_FALSE(buffer.Seek(1000));
    buffer.Play();
    Render(Device(), 4800);
    uint32_t before = buffer.GetPlayPosition();
    // At or past the end: nothing happens, and that is success.
    EXPECT_TRUE(buffer.Seek(kRate));
    EXPECT_TRUE(buffer.Seek(kRate * 5));
    EXPECT_EQ(buffer.GetPlayPosition(), before);
    EXPECT_EQ(buffer.GetPlayStart(), 0u);

    EXPECT_TRUE(buffer.Seek(30000));
    EXPECT_EQ(buffer.GetPlayStart(), 30000u);
    EXPECT_TRUE(buffer.IsPlaying());
    EXPECT_TRUE(buffer.IsLooping());
    Render(Device(), 2400);
    EXPECT_NEAR(buffer.GetPlayPosition(), 32400.0, 1200.0);

    // Before the start: from frame 0, as the keys do near the beginning (rate x (t - 0.1 s)).
    EXPECT_TRUE(buffer.Seek(static_cast<int64_t>(kRate * (0.05 - 0.1))));
    EXPECT_EQ(buffer.GetPlayStart(), 0u);
    Render(Device(), 2400);
    EXPECT_NEAR(buffer.GetPlayPosition(), 2400.0, 1200.0);
    // The loop goes on past the end, back to the start of the data.
    Render(Device(), kRate - 2400 + 4800);
    EXPECT_NEAR(buffer.GetPlayPosition(), 4800.0, 1200.0);
}

TEST_F(SoundPlaybackTest, PlacedVoiceIsHeardOnItsSide)
{
    CSoundBuffer voice;
    StartTone(voice, 1, true);
    // The scene is left-handed: +x is to the right of a listener looking down +z.
    auto [rightL, rightR] = Levels(voice, {3.0f, 0.0f, 0.0f});
    EXPECT_GT(rightR, rightL * 2.0);
    auto [leftL, leftR] = Levels(voice, {-3.0f, 0.0f, 0.0f});
    EXPECT_GT(leftL, leftR * 2.0);
    // Turning the listener round swaps the sides.
    Device().SetListener({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    auto [turnedL, turnedR] = Levels(voice, {3.0f, 0.0f, 0.0f});
    EXPECT_GT(turnedL, turnedR * 2.0);
}

TEST_F(SoundPlaybackTest, PlacedVoiceFadesLinearlyWithDistance)
{
    CSoundBuffer voice;
    StartTone(voice, 1, true);
    auto [nearL, nearR] = Levels(voice, {0.0f, 0.0f, 3.5f});
    auto [farL, farR] = Levels(voice, {0.0f, 0.0f, 10.5f});
    // Linear to silence at 14 m: 1 - 3.5/14 = 0.75 against 1 - 10.5/14 = 0.25.
    EXPECT_NEAR((nearL + nearR) / (farL + farR), 3.0, 0.3);
    auto [goneL, goneR] = Levels(voice, {0.0f, 0.0f, 15.0f});
    EXPECT_LT(goneL + goneR, 1e-4);
}

TEST_F(SoundPlaybackTest, VoiceBehindTheListenerIsQuieter)
{
    CSoundBuffer voice;
    StartTone(voice, 1, true);
    auto [frontL, frontR] = Levels(voice, {0.0f, 0.0f, 4.0f});
    auto [backL, backR] = Levels(voice, {0.0f, 0.0f, -4.0f});
    // Outside the outer cone the listener hears 0.75 of the level.
    EXPECT_NEAR((backL + backR) / (frontL + frontR), 0.75, 0.08);
}

TEST_F(SoundPlaybackTest, DopplerShiftFollowsTheMotion)
{
    CSoundBuffer voice;
    StartTone(voice, 1, true, 1000.0);
    const SVector3 position{0.0f, 0.0f, 5.0f};
    auto frequencyAt = [&](const SVector3& velocity) {
        EXPECT_TRUE(voice.Apply3D(position, Device(), velocity));
        Render(Device(), 2400);
        return soundtest::ToneFrequency(Render(Device(), kRate / 5), 0, kLoopbackRate);
    };
    EXPECT_NEAR(frequencyAt({}), 1000.0, 5.0);
    // Coming closer at 34.35 m/s raises the pitch by c / (c - v) = 1.111.
    double approaching = frequencyAt({0.0f, 0.0f, -34.35f});
    EXPECT_NEAR(approaching, 1000.0 * 343.5 / (343.5 - 34.35), 10.0);
    EXPECT_NEAR(voice.GetFrequencyRatio(), 343.5 / (343.5 - 34.35), 1e-4);
    double receding = frequencyAt({0.0f, 0.0f, 34.35f});
    EXPECT_NEAR(receding, 1000.0 * 343.5 / (343.5 + 34.35), 10.0);
    // The voice cannot go beyond twice its rate.
    voice.Apply3D(position, Device(), {0.0f, 0.0f, -300.0f});
    EXPECT_FLOAT_EQ(voice.GetFrequencyRatio(), 2.0f);
}

TEST_F(SoundPlaybackTest, ReverbPresetLeavesATail)
{
    auto tailAfterBurst = [&](int preset) {
        EXPECT_TRUE(Device().SetReverbPreset(preset));
        Render(Device(), kRate / 2);  // let the previous reverb die away
        CSoundBuffer voice;
        StartTone(voice, 1, true, 700.0, kRate / 20, false);
        voice.Apply3D({0.0f, 0.0f, 7.0f}, Device());
        std::vector<float> out = Render(Device(), kRate * 3 / 10);
        // From 100 ms on the burst itself has ended.
        return ChannelRms(out, 0, kRate / 10, kRate * 3 / 10) +
               ChannelRms(out, 1, kRate / 10, kRate * 3 / 10);
    };
    double none = tailAfterBurst(0);
    double hall = tailAfterBurst(8);  // Concert Hall
    double room = tailAfterBurst(3);  // Room: a short decay
    EXPECT_LT(none, 1e-4);
    EXPECT_GT(hall, 0.005);
    EXPECT_GT(hall, room);
    EXPECT_EQ(Device().GetReverbPreset(), 3);
}

TEST_F(SoundPlaybackTest, ReverbPresetOutsideTheTableIsRefused)
{
    ASSERT_TRUE(Device().SetReverbPreset(12));
    EXPECT_FALSE(Device().SetReverbPreset(30));
    EXPECT_FALSE(Device().SetReverbPreset(-1));
    EXPECT_EQ(Device().GetReverbPreset(), 12);
    EXPECT_TRUE(Device().SetReverbPreset(29));
}

TEST_F(SoundPlaybackTest, MasterVolumeScalesEverything)
{
    CSoundBuffer buffer;
    StartTone(buffer, 1, false);
    double full = ChannelRms(Render(Device(), 4800), 0);
    ASSERT_TRUE(Device().SetMasterVolume(0.5f));
    Render(Device(), 1200);
    double half = ChannelRms(Render(Device(), 4800), 0);
    EXPECT_NEAR(half / full, 0.5, 0.02);
    EXPECT_FALSE(Device().SetMasterVolume(-1.0f));
    EXPECT_FLOAT_EQ(Device().GetMasterVolume(), 0.5f);
}

TEST_F(SoundPlaybackTest, SilencedVoiceKeepsTime)
{
    CSoundBuffer music;
    StartTone(music, 1, false, 1000.0, kRate, true);
    ASSERT_TRUE(music.SetVolume(0.0f));
    EXPECT_EQ(ChannelRms(Render(Device(), 4800), 0), 0.0);
    EXPECT_NEAR(music.GetPlayPosition(), 4800.0, 1200.0);
    // A seek makes a new voice that keeps the level.
    ASSERT_TRUE(music.Seek(100));
    EXPECT_EQ(ChannelRms(Render(Device(), 4800), 0), 0.0);
    ASSERT_TRUE(music.SetVolume(1.0f));
    EXPECT_GT(ChannelRms(Render(Device(), 4800), 0), 0.05);
    EXPECT_FALSE(music.SetVolume(-0.5f));
}

TEST_F(SoundPlaybackTest, VoicesWithout3DIgnorePositions)
{
    CSoundBuffer music;
    StartTone(music, 1, false);
    EXPECT_FALSE(music.Is3D());
    EXPECT_FALSE(music.Apply3D({5.0f, 0.0f, 0.0f}, Device()));
    std::vector<float> out = Render(Device(), 4800);
    EXPECT_NEAR(ChannelRms(out, 0), ChannelRms(out, 1), 1e-4);
}

}  // namespace
