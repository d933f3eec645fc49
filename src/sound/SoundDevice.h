// The program's audio output: an OpenAL Soft device and context, the master volume, the
// listener with its directional cone, and, when 3D sound is available, the reverb that placed
// sounds are sent to. One per scene view.
#pragma once

#include "sound/Audio3D.h"
#include "sound/SilentOutput.h"

#include <AL/alc.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

class CSoundBuffer;

class CSoundDevice {
public:
    static constexpr float kSpeedOfSound = 343.5f;  // metres per second
    static constexpr int kMaxOutputChannels = 8;

    CSoundDevice();
    ~CSoundDevice();
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // Opens the playback device whose display name equals `deviceName` exactly (the last of
    // equal names), else the default one. When no device can be opened the sound is mixed in
    // real time into nothing, so the program still runs; false only when that fails too.
    bool Initialize(bool is3DWanted, std::u16string_view deviceName);
    // A device whose output is taken by RenderLoopback (float stereo at `sampleRate`) instead
    // of a sound card: for recording the program's sound and for tests.
    bool InitializeLoopback(bool is3DWanted, uint32_t sampleRate);
    // Mixes the next `frames` frames of a loopback device into `stereo` (left, right, ...).
    bool RenderLoopback(float* stereo, uint32_t frames);
    void Release();

    // Index 0-29 of the room presets; refused (false, the preset kept) outside that range or
    // without 3D sound.
    bool SetReverbPreset(int index);
    int GetReverbPreset() const { return m_reverbPreset; }
    bool SetMasterVolume(float volume);
    float GetMasterVolume() const { return m_masterVolume; }

    // The listener in scene coordinates, updated each frame; front and top are unit vectors.
    void SetListener(const SVector3& front, const SVector3& top, const SVector3& position);
    const SListener& GetListener() const { return m_listener; }
    const CAudio3D& GetAudio3D() const { return m_audio3D; }

    bool IsInitialized() const { return m_context != nullptr; }
    bool Is3DAvailable() const { return m_is3DAvailable; }
    bool IsSilentOutput() const { return m_silentOutput.IsRunning(); }
    bool IsLoopback() const { return m_isLoopback; }
    uint32_t GetSampleRate() const { return m_sampleRate; }
    int GetOutputChannels() const { return m_outputChannels; }
    bool HasLowFrequencySpeaker() const { return m_hasLowFrequencySpeaker; }
    const std::string& GetError() const { return m_error; }

    // Display names of the playback devices, for the device selection dialog.
    static std::vector<std::u16string> EnumerateDeviceNames();

    // For the voices of this device: makes its context the current one; the reverb slot.
    bool MakeCurrent() const;
    unsigned GetReverbSlot() const { return m_reverbSlot; }
    void Register(CSoundBuffer* buffer);
    void Unregister(CSoundBuffer* buffer);

private:
    bool OpenPlaybackDevice(std::u16string_view deviceName);
    bool OpenSilentDevice();
    bool CreateContext(const int* attributes);
    void ReadOutputFormat();
    bool Setup3D();
    bool Fail(std::string message);

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_isLoopback = false;
    CSilentOutput m_silentOutput;
    float m_masterVolume = 1.0f;
    bool m_is3DAvailable = false;
    unsigned m_reverbEffect = 0;
    unsigned m_reverbSlot = 0;
    CAudio3D m_audio3D{kSpeedOfSound};
    int m_outputChannels = 0;
    bool m_hasLowFrequencySpeaker = false;
    uint32_t m_sampleRate = 0;
    SCone m_listenerCone;
    SListener m_listener;
    int m_reverbPreset = 0;
    std::vector<CSoundBuffer*> m_buffers;
    std::string m_error;
};

}  // namespace sound
