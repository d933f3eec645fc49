#define AL_ALEXT_PROTOTYPES
#include "sound/SilentOutput.h"

#include <AL/alext.h>

#include <chrono>
#include <vector>

namespace sound {

void CSilentOutput::Start(ALCdevice* device, uint32_t sampleRate)
{
    Stop();
    m_isStopping = false;
    m_thread = std::thread([this, device, sampleRate] { Run(device, sampleRate); });
}

void CSilentOutput::Stop()
{
    if (!m_thread.joinable()) return;
    m_isStopping = true;
    m_thread.join();
}

void CSilentOutput::Run(ALCdevice* device, uint32_t sampleRate)
{
    using Clock = std::chrono::steady_clock;
    // About 20 ms per period, like a sound card's buffer.
    const uint32_t periodFrames = sampleRate / 50;
    const auto period = std::chrono::microseconds(int64_t{periodFrames} * 1000000 / sampleRate);
    std::vector<float> scratch(size_t{periodFrames} * 2);
    auto deadline = Clock::now();
    while (!m_isStopping) {
        alcRenderSamplesSOFT(device, scratch.data(), static_cast<ALCsizei>(periodFrames));
        deadline += period;
        // After a long stall the clock restarts rather than rendering the backlog in a burst.
        auto now = Clock::now();
        if (deadline < now - period * 10) deadline = now;
        std::this_thread::sleep_until(deadline);
    }
}

}  // namespace sound
