// Opening the output device by name, the stored device name, and running without a sound card.
#include "sound/SoundDevice.h"

#include "SoundTestFiles.h"
#include "TempFolder.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundDeviceSelectedName.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using sound::CSoundDevice;

TEST(SoundDeviceSelectedNameTest, FileRules)
{
    test::CTempFolder folder;
    std::string path = folder.Internal("SoundDevice.setting.txt");
    CSoundDeviceSelectedName name;
    // Missing: the default device, and success.
    EXPECT_TRUE(name.Load(path));
    EXPECT_TRUE(name.GetName().empty());
    // Empty file: the default device.
    folder.WriteFile("SoundDevice.setting.txt", "");
    EXPECT_TRUE(name.Load(path));
    EXPECT_TRUE(name.GetName().empty());
    // Raw UTF-16LE code units, no byte-order mark or terminator; an odd last byte is dropped.
    folder.WriteFile("SoundDevice.setting.txt", std::string("S\0p\0\xBC\x30x", 7));
    EXPECT_TRUE(name.Load(path));
    EXPECT_EQ(name.GetName(), u"Sp\u30BC");
}

TEST(SoundDeviceSelectedNameTest, SaveWritesTheRawCodeUnits)
{
    test::CTempFolder folder;
    std::string path = folder.Internal("SoundDevice.setting.txt");
    CSoundDeviceSelectedName name;
    const std::u16string chosen = u"スピーカー (Realtek High Definition Audio)";
    ASSERT_TRUE(name.Save(chosen, path));
    ASSERT_TRUE(name.Load(path));
    EXPECT_EQ(name.GetName(), chosen);
    ASSERT_TRUE(name.Save(u"", path));
    ASSERT_TRUE(name.Load(path));
    EXPECT_TRUE(name.GetName().empty());
}

TEST(SoundDeviceTest, AnyNameOpensADeviceAndSoundPlaysWithoutASoundCard)
{
    // A name that matches nothing selects the default device; with no sound card the device
    // still mixes, into nothing, in real time.
    for (const std::u16string& name : {std::u16string(), std::u16string(u"No such device")}) {
        CSoundDevice device;
        ASSERT_TRUE(device.Initialize(true, name)) << device.GetError();
        EXPECT_TRUE(device.IsInitialized());
        EXPECT_TRUE(device.Is3DAvailable());
        EXPECT_EQ(device.GetReverbPreset(), 0);
        EXPECT_GT(device.GetSampleRate(), 0u);
    }
    std::vector<std::u16string> names = CSoundDevice::EnumerateDeviceNames();
    if (!names.empty()) {
        CSoundDevice device;
        EXPECT_TRUE(device.Initialize(false, names.back()));
        EXPECT_FALSE(device.Is3DAvailable());
        EXPECT_FALSE(device.SetReverbPreset(1));
    }

    // Where a sound card exists the tone stays inaudible; time runs all the same.
    CSoundDevice device;
    ASSERT_TRUE(device.Initialize(false, u""));
    ASSERT_TRUE(device.SetMasterVolume(0.0f));
    sound::CSoundBuffer music;
    std::vector<uint8_t> pcm = soundtest::ToBytes(soundtest::MakeSine(1, 48000, 48000, {440.0}));
    ASSERT_TRUE(music.Create(1, 48000, 48000, false, device));
    ASSERT_TRUE(music.Submit(pcm.data(), pcm.size(), true, 0));
    music.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_GT(music.GetPlayPosition(), 0u);
}

TEST(SoundDeviceTest, VoicesOutliveTheirDevice)
{
    sound::CSoundBuffer voice;
    {
        CSoundDevice device;
        ASSERT_TRUE(device.InitializeLoopback(true, 48000));
        std::vector<uint8_t> pcm = soundtest::ToBytes(soundtest::MakeSine(1, 48000, 4800, {440.0}));
        ASSERT_TRUE(voice.Create(1, 48000, 4800, true, device));
        ASSERT_TRUE(voice.Submit(pcm.data(), pcm.size(), true, 0));
        voice.Play();
    }
    // The device took the voice down with it; the data stays readable.
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.GetPcm().size(), 9600u);
    EXPECT_FALSE(voice.Seek(0));
    voice.Play();
    voice.Stop();
    voice.Release();
}

TEST(SoundDeviceTest, ReleasedDeviceRefusesSettings)
{
    CSoundDevice device;
    EXPECT_FALSE(device.SetMasterVolume(0.5f));
    EXPECT_FALSE(device.SetReverbPreset(1));
    float stereo[4];
    EXPECT_FALSE(device.RenderLoopback(stereo, 2));
    sound::CSoundBuffer voice;
    EXPECT_FALSE(voice.Create(1, 48000, 10, false, device));
    EXPECT_FALSE(voice.Create(3, 48000, 10, false, device));
}

}  // namespace
