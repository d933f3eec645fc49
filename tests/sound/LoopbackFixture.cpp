/*
 * Holds one loopback device for all the playback tests in a function-local static, so the device
 * and any settings a test leaves on it last for the whole run. Render pulls interleaved stereo
 * frames from the device, ChannelRms and ToneFrequency measure those frames, and SetUp resets the
 * listener, volume and reverb before each test.
 */
#include "LoopbackFixture.h"

#include <cmath>

namespace soundtest {

sound::CSoundDevice& SharedLoopbackDevice()
{
    static sound::CSoundDevice device;
    // This is checked on every call, so if the first start fails, the next test tries again
    // instead of getting a broken device.
    if (!device.IsInitialized()) {
        bool isInitialized = device.InitializeLoopback(true, kLoopbackRate);
        EXPECT_TRUE(isInitialized) << device.GetError();
    }
    return device;
}

std::vector<float> Render(sound::CSoundDevice& device, uint32_t frames)
{
    std::vector<float> stereo(size_t{frames} * 2);
    EXPECT_TRUE(device.RenderLoopback(stereo.data(), frames));
    return stereo;
}

double ChannelRms(const std::vector<float>& stereo, int channel, size_t begin, size_t end)
{
    size_t frames = stereo.size() / 2;
    // An end of 0 (the default) or one past the data means up to the last frame.
    if (end == 0 || end > frames) end = frames;
    if (begin >= end) return 0.0;
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += double{stereo[i * 2 + channel]} * stereo[i * 2 + channel];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

double ToneFrequency(const std::vector<float>& stereo, int channel, uint32_t sampleRate)
{
    size_t frames = stereo.size() / 2;
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    for (size_t i = 1; i < frames; ++i) {
        if (stereo[(i - 1) * 2 + channel] < 0.0f && stereo[i * 2 + channel] >= 0.0f) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    // Only whole periods between the first and last rising crossing are counted. For example, 11
    // crossings at frames 48 and 528 give 10 × 48000 / 480 = 1000 Hz.
    return static_cast<double>(crossings - 1) * sampleRate / static_cast<double>(last - first);
}

void CLoopbackTest::SetUp()
{
    sound::CSoundDevice& device = SharedLoopbackDevice();
    ASSERT_TRUE(device.IsInitialized());
    ASSERT_TRUE(device.Is3DAvailable());
    device.SetListener({0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    device.SetMasterVolume(1.0f);
    device.SetReverbPreset(0);
}

}  // namespace soundtest
