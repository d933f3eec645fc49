// The one loopback sound device the playback tests share, and measurements of what it renders.
#pragma once

#include "sound/SoundDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace soundtest {

constexpr uint32_t kLoopbackRate = 48000;

// A 3D-capable loopback device at 48 kHz, created on first use and kept for the whole run.
sound::CSoundDevice& SharedLoopbackDevice();

// Interleaved stereo float frames rendered from the device.
std::vector<float> Render(sound::CSoundDevice& device, uint32_t frames);

// Root mean square of one channel (0 left, 1 right) over frames [begin, end).
double ChannelRms(const std::vector<float>& stereo, int channel, size_t begin = 0, size_t end = 0);
// The frequency of a pure tone in one channel, from its rising zero crossings.
double ToneFrequency(const std::vector<float>& stereo, int channel, uint32_t sampleRate);

// Puts the shared device back to its start state before each test: listener at the origin
// looking down +z, master volume 1, reverb preset 0.
class CLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override;
    sound::CSoundDevice& Device() { return SharedLoopbackDevice(); }
};

}  // namespace soundtest
