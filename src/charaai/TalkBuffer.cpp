/*
 * Synthesises text into a sound buffer and publishes its playback for the frame. Load brings in
 * the synthesiser, Create makes the voice, and Play starts it and sets the start time and length
 * the mouth is driven by.
 */
#include "charaai/TalkBuffer.h"

#include "foundation/Clock.h"
#include "foundation/Trace.h"
#include "sound/SoundBuffer.h"

#include <string>

namespace charaai {

CTalkBuffer::CTalkBuffer() = default;

CTalkBuffer::~CTalkBuffer()
{
    Unload();
}

void CTalkBuffer::ResetVoice()
{
    // The length drops to 0 before the voice stops, so a frame stops moving the mouth for it.
    m_length = 0;
    if (m_voice) m_voice->Stop();
    m_voice.reset();
}

bool CTalkBuffer::Load()
{
    ResetVoice();
    if (!m_module.Load(kLibraryPath)) {
        TraceLine("%s\n", m_module.GetErrorText().c_str());
        return false;
    }
    if (!m_module.Get()->Initialize()) {
        // A module that fails to initialise is released so Create finds no synthesiser.
        m_module.Unload();
        return false;
    }
    return true;
}

void CTalkBuffer::Unload()
{
    ResetVoice();
    m_module.Unload();
}

bool CTalkBuffer::Create(std::string_view text, sound::CSoundDevice* device)
{
    ResetVoice();
    IZiboJTalk* synthesiser = m_module.Get();
    if (synthesiser == nullptr || device == nullptr) return false;
    // The synthesiser takes a zero-terminated string, which a string_view need not be.
    const std::string zeroTerminated(text);
    if (!synthesiser->Synthesize(zeroTerminated.c_str())) return false;
    const int16_t* wave = synthesiser->GetWaveData();
    // The size is in bytes and each 16-bit mono frame is 2 bytes.
    const uint32_t frames = synthesiser->GetWaveSize() / 2;
    auto voice = std::make_unique<sound::CSoundBuffer>();
    const bool isMade =
        wave != nullptr && frames > 0 && voice->Create(1, kSampleRate, frames, false, *device) &&
        voice->Submit(reinterpret_cast<const uint8_t*>(wave), frames * 2u, false, 0);
    // The wave data is released whether or not the voice was made.
    synthesiser->ReleaseWaveData();
    if (!isMade) return false;
    m_voice = std::move(voice);
    // 88200 frames at 44100 per second give 2000 milliseconds.
    m_voiceLength = static_cast<int32_t>(static_cast<uint64_t>(frames) * 1000 / kSampleRate);
    return true;
}

void CTalkBuffer::Play()
{
    if (!m_voice) return;
    m_voice->Play();
    // The start is published before the length, so a frame that sees the new length sees its
    // start too.
    m_startTime = thread::GetLatchedTime();
    m_length = m_voiceLength;
}

}  // namespace charaai
