// The character's spoken voice: the synthesiser module, the sound buffer of the last utterance,
// and the utterance's length and start, which the frame reads to move the mouth.
#pragma once

#include "charaai/SpeechInterfaces.h"
#include "charaai/SpeechModule.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

namespace sound {
class CSoundBuffer;
class CSoundDevice;
}  // namespace sound

namespace charaai {

class CTalkBuffer {
public:
    static constexpr const char* kLibraryPath = "SystemData\\ZiboJTalk.dll";
    static constexpr int kSampleRate = 44100;

    CTalkBuffer();
    ~CTalkBuffer();
    CTalkBuffer(const CTalkBuffer&) = delete;
    CTalkBuffer& operator=(const CTalkBuffer&) = delete;

    // Stops and drops the voice, then loads and initialises the synthesiser module.
    bool Load();
    // Stops and releases the voice and the module.
    void Unload();

    // Synthesises the text into a new voice on the device, replacing the last one, which stops
    // (length 0). False when synthesis or the voice fails: then nothing is heard.
    bool Create(std::string_view text, sound::CSoundDevice* device);
    // Starts the voice made by Create, and publishes the utterance's start and length.
    void Play();

    // Milliseconds; 0 when nothing is spoken.
    int32_t GetLength() const { return m_length.load(); }
    // Milliseconds of the latched clock.
    uint64_t GetStartTime() const { return m_startTime.load(); }
    const sound::CSoundBuffer* GetVoice() const { return m_voice.get(); }

private:
    void ResetVoice();

    int32_t m_voiceLength = 0;  // of the voice made by Create, milliseconds

    std::unique_ptr<sound::CSoundBuffer> m_voice;
    CSpeechModule<IZiboJTalk> m_module;
    std::atomic<int32_t> m_length{0};
    std::atomic<uint64_t> m_startTime{0};
};

}  // namespace charaai
