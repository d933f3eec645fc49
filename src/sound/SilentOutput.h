// Keeps a loopback device mixing in real time while its output goes nowhere, so that sounds
// play, loop and report their positions on a machine without a sound card.
#pragma once

#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace sound {

class CSilentOutput {
public:
    CSilentOutput() = default;
    ~CSilentOutput() { Stop(); }
    CSilentOutput(const CSilentOutput&) = delete;
    CSilentOutput& operator=(const CSilentOutput&) = delete;

    // Renders `device` (a loopback device with float stereo output) at `sampleRate` frames per
    // second of wall-clock time until Stop.
    void Start(ALCdevice* device, uint32_t sampleRate);
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run(ALCdevice* device, uint32_t sampleRate);

    std::thread m_thread;
    std::atomic<bool> m_isStopping{false};
};

}  // namespace sound
