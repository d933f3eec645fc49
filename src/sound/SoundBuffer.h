// One playing sound: its whole PCM in memory (signed 16-bit, interleaved) and the voice that
// plays it on a sound device. Music, a character's voice, a motion's sound and synthesised
// speech each own one.
#pragma once

#include "sound/Audio3D.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

class CSoundDevice;

class CSoundBuffer {
public:
    static constexpr float kMaxFrequencyRatio = 2.0f;
    static constexpr float kMinFrequencyRatio = 1.0f / 1024.0f;

    CSoundBuffer() = default;
    ~CSoundBuffer();
    CSoundBuffer(const CSoundBuffer&) = delete;
    CSoundBuffer& operator=(const CSoundBuffer&) = delete;

    // Decodes the whole file (WAVE, FLAC, or anything FFmpeg reads, told apart by the first four
    // bytes) and submits it to a new voice that loops endlessly; the voice is not started. A 3D
    // voice, when the device has 3D sound, plays stereo files mixed to mono.
    bool Open(std::string_view path, bool is3DWanted, CSoundDevice& device);

    // A voice for PCM the caller provides through Submit.
    bool Create(int channels, int sampleRate, uint32_t frames, bool is3DWanted,
                CSoundDevice& device);
    // Copies the PCM and queues it from `startFrame`; the loop repeats the whole data.
    bool Submit(const uint8_t* pcm, size_t bytes, bool isLooping, uint32_t startFrame);

    void Play();
    void Stop();
    // Restarts a playing voice at `frame`: past the end nothing happens, below 0 means 0.
    bool Seek(int64_t frame);
    // The voice's own level (1 by default, kept across seeks); 0 silences it while it keeps
    // playing, as for a second character sharing another's music.
    bool SetVolume(float volume);
    float GetVolume() const { return m_volume; }
    // Places a 3D voice at `position` in the scene as heard by the device's listener.
    bool Apply3D(const SVector3& position, CSoundDevice& device, const SVector3& velocity = {});
    void Release();

    int GetChannels() const { return m_channels; }
    int GetSampleRate() const { return m_sampleRate; }
    uint32_t GetFrames() const { return m_frames; }
    uint32_t GetLengthBytes() const { return m_lengthBytes; }
    uint32_t GetLengthMilliseconds() const { return m_lengthMilliseconds; }
    bool IsLooping() const { return m_isLooping; }
    uint32_t GetPlayStart() const { return m_playStart; }
    bool IsPlaying() const { return m_isPlaying; }
    bool Is3D() const { return m_is3D; }
    const std::vector<uint8_t>& GetPcm() const { return m_pcm; }
    const std::string& GetPath() const { return m_path; }
    const std::string& GetError() const { return m_error; }

    // The frame the voice plays now, within the data: (frames played since the submission +
    // play start) modulo the length. 0 without a voice.
    uint32_t GetPlayPosition() const;
    // The voice's frequency ratio (the Doppler factor of the last Apply3D).
    float GetFrequencyRatio() const { return m_frequencyRatio; }

    // Called by the device when it goes away: the voice is dropped, the data stays.
    void OnDeviceReleased();

private:
    bool DecodeFile(const std::vector<uint8_t>& image, std::string_view path, bool isMono,
                    int& channels, int& sampleRate, std::vector<uint8_t>& pcm);
    bool SubmitOwnData(bool isLooping, uint32_t startFrame);
    void ConfigureVoice();
    void DestroyVoice();
    bool Fail(std::string message);

    CSoundDevice* m_device = nullptr;
    unsigned m_source = 0;
    unsigned m_alBuffer = 0;
    unsigned m_directFilter = 0;
    unsigned m_sendFilter = 0;
    int m_channels = 0;
    int m_sampleRate = 0;
    uint32_t m_frames = 0;
    uint32_t m_lengthBytes = 0;
    uint32_t m_lengthMilliseconds = 0;
    bool m_isLooping = false;
    uint32_t m_playStart = 0;
    bool m_isPlaying = false;
    bool m_is3D = false;
    float m_frequencyRatio = 1.0f;
    float m_volume = 1.0f;
    std::vector<uint8_t> m_pcm;
    std::string m_path;
    std::string m_error;
};

}  // namespace sound
