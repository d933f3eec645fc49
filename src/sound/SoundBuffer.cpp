/*
 * Loads or receives 16-bit PCM, keeps all of it in m_pcm, and plays it through one OpenAL source
 * and buffer created on a CSoundDevice. Open runs in a fixed order: Release, then DecodeFile, then
 * Create (voice and registration with the device), then SubmitOwnData (upload, loop flag and start
 * frame). Seek repeats Create and SubmitOwnData on the data already held. For 3D voices,
 * ConfigureVoice attaches a direct and a send low-pass filter. Apply3D then maps the device's
 * Audio3D result onto the source's pitch, position and those filters. A voice exists exactly while
 * m_source is nonzero, and m_device is set then too. Every AL call is preceded by making the
 * device current.
 */
#define AL_ALEXT_PROTOTYPES
#include "sound/SoundBuffer.h"

#include "foundation/FileSystem.h"
#include "foundation/PathString.h"
#include "sound/FLACDecoder.h"
#include "sound/PcmConvert.h"
#include "sound/SoundDecoder.h"
#include "sound/SoundDevice.h"
#include "sound/WaveHeader.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace sound {

namespace {

// Only the low-pass formula below uses this constant.
constexpr float kPi = 3.14159265358979323846f;
// Create rejects rates outside this range, so later divisions by m_sampleRate never see 0.
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 200000;

// The emitter every 3D voice is: a person-sized source whose sound fades linearly to silence at
// 14 m, loses its low end within a quarter of that and reaches the room most at three quarters.
constexpr float kChannelRadius = 1.0f;
// Also set as AL_SOURCE_RADIUS in ConfigureVoice, so the emitter model and the library share one
// inner radius.
constexpr float kInnerRadius = 2.0f;
constexpr float kInnerRadiusAngle = kPi / 4.0f;
constexpr float kCurveDistanceScaler = 14.0f;
constexpr float kDopplerScaler = 1.0f;
constexpr SCurvePoint kLinearVolumeCurve[] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
// With the 14 m scaler, the points fall at 3.5 m (low end gone), 10.5 m (reverb peak) and 14 m
// (silence).
constexpr SCurvePoint kLowFrequencyCurve[] = {{0.0f, 1.0f}, {0.25f, 0.0f}, {1.0f, 0.0f}};
constexpr SCurvePoint kReverbCurve[] = {{0.0f, 0.5f}, {0.75f, 1.0f}, {1.0f, 0.0f}};

// EFX low-pass filters are set by their gain at 5 kHz.
constexpr float kLowPassReferenceHz = 5000.0f;

// Reads exactly four bytes, so the image must hold at least four; Open checks this before any
// call.
bool IsTag(const std::vector<uint8_t>& image, const char* tag)
{
    return std::memcmp(image.data(), tag, 4) == 0;
}

// A low-pass coefficient c (1 = open, 0 = closed) is a two-pole filter with one-over-Q 1 and the
// cutoff c / 6 of the output rate; expressed as its gain at the EFX reference frequency.
float LowPassGainHF(float coefficient, uint32_t outputRate)
{
    // Treats the filter as fully open from coefficient 1 upward.
    if (coefficient >= 1.0f) return 1.0f;
    // A zero rate would make the cutoff 0 and the ratio infinite, so it is treated as a closed
    // filter.
    if (coefficient <= 0.0f || outputRate == 0) return 0.0f;
    float cutoff = coefficient * static_cast<float>(outputRate) / 6.0f;
    float ratio = kLowPassReferenceHz / cutoff;
    float squared = ratio * ratio;
    // The second-order low-pass magnitude with one-over-Q 1. Example: coefficient 0.5 at 48000 Hz
    // gives a 4000 Hz cutoff and a ratio of 1.25. The squared ratio is 1.5625, and the gain is 1 /
    // sqrt(0.3164 + 1.5625), about 0.73.
    float gain = 1.0f / std::sqrt((1.0f - squared) * (1.0f - squared) + squared);
    // Near the cutoff the curve peaks above 1 (ratio 0.7 gives about 1.15), while EFX's gainHF
    // tops out at 1.
    return std::clamp(gain, 0.0f, 1.0f);
}

}  // namespace

CSoundBuffer::~CSoundBuffer()
{
    // Release also unregisters from the device, so the device is never left calling
    // OnDeviceReleased on a destroyed object.
    Release();
}

// Keeps the message for GetError and returns false so callers can write "return Fail(...)".
bool CSoundBuffer::Fail(std::string message)
{
    m_error = std::move(message);
    return false;
}

bool CSoundBuffer::Open(std::string_view path, bool is3DWanted, CSoundDevice& device)
{
    // Any earlier voice and data are dropped first; on failure the object stays empty.
    Release();
    std::vector<uint8_t> image;
    if (!filesystem::ReadWholeFile(path, image)) return Fail("cannot read the file");
    if (image.size() < 4) return Fail("the file is shorter than 4 bytes");

    // Stereo is mixed down only when 3D will really be used; a 3D request on a device without 3D
    // keeps the file's channels.
    bool isMono = is3DWanted && device.Is3DAvailable();
    int channels = 0;
    int sampleRate = 0;
    std::vector<uint8_t> pcm;
    // DecodeFile sets m_error itself on every failure.
    if (!DecodeFile(image, path, isMono, channels, sampleRate, pcm)) return false;
    // The file image is freed before the voice is made, so the file and its decoded PCM are not
    // both held any longer than needed.
    image.clear();
    image.shrink_to_fit();

    // Whole frames only: 4000 bytes of stereo give 1000 frames.
    uint32_t frames = static_cast<uint32_t>(pcm.size() / (static_cast<size_t>(channels) * 2));
    if (!Create(channels, sampleRate, frames, is3DWanted, device)) return false;
    // The data moves in after Create, which keeps m_pcm but would otherwise have nothing to
    // submit; SubmitOwnData reads m_pcm.
    m_pcm = std::move(pcm);
    // Looping from frame 0 without starting; Play begins it.
    if (!SubmitOwnData(true, 0)) {
        // Release drops the half-made voice and the data but leaves the message in m_error.
        Release();
        return false;
    }
    // The path is recorded only after a successful submission.
    m_path = path;
    return true;
}

bool CSoundBuffer::DecodeFile(const std::vector<uint8_t>& image, std::string_view path, bool isMono,
                              int& channels, int& sampleRate, std::vector<uint8_t>& pcm)
{
    if (IsTag(image, "RIFF")) {
        CWaveHeader header;
        // The header parser's own message is passed on after the "WAVE: " prefix.
        if (!header.Parse(image.data(), image.size())) return Fail("WAVE: " + header.GetError());
        if (!header.IsPcm()) return Fail("WAVE: not PCM");
        if (header.GetBitsPerSample() != 16) return Fail("WAVE: not 16-bit");
        channels = header.GetChannels();
        if (channels != 1 && channels != 2) return Fail("WAVE: not mono or stereo");
        sampleRate = static_cast<int>(header.GetSampleRate());
        // A trailing partial frame is dropped: 4003 data bytes of stereo give 1000 frames.
        size_t frames = header.GetDataSize() / (static_cast<size_t>(channels) * 2);
        if (isMono && channels == 2) {
            // The mono result has 2 bytes per frame, which is why channels is set to 1 next.
            pcm = AverageStereoToMono(header.GetData(), frames);
            channels = 1;
        } else {
            // Copies exactly the whole frames counted above.
            pcm.assign(header.GetData(), header.GetData() + frames * channels * 2);
        }
        return true;
    }
    if (IsTag(image, "fLaC")) {
        CFLACDecoder decoder;
        if (!decoder.Decode(image.data(), image.size())) return Fail("FLAC: cannot decode");
        if (decoder.GetBitsPerSample() != 16) return Fail("FLAC: not 16-bit");
        channels = static_cast<int>(decoder.GetChannels());
        sampleRate = static_cast<int>(decoder.GetSampleRate());
        pcm = std::move(decoder.GetPcm());
        if (isMono && channels == 2) {
            // Stereo 16-bit frames are 4 bytes, so the byte count over 4 is the frame count.
            pcm = AverageStereoToMono(pcm.data(), pcm.size() / 4);
            channels = 1;
        }
        return true;
    }
    // Any image not starting with one of the two tags goes to the FFmpeg-based decoder.
    CSoundDecoder decoder;
    // Only the path's extension reaches the decoder, as part of a name; the decoder reads nothing
    // but the image.
    std::string name = "sound." + filesystem::GetExtension(path);
    // The mono wish is passed on, and that decoder mixes by itself, so no mixing follows here.
    if (!decoder.Decode(image.data(), image.size(), name, isMono)) return Fail("cannot decode");
    if (decoder.GetBitsPerSample() != 16) return Fail("not 16-bit");
    channels = static_cast<int>(decoder.GetChannels());
    sampleRate = static_cast<int>(decoder.GetSampleRate());
    pcm = std::move(decoder.GetPcm());
    return true;
}

bool CSoundBuffer::Create(int channels, int sampleRate, uint32_t frames, bool is3DWanted,
                          CSoundDevice& device)
{
    // Drops any existing source but keeps m_pcm, which Seek depends on when it rebuilds the voice.
    DestroyVoice();
    if (!device.IsInitialized() || !device.MakeCurrent()) return Fail("no sound device");
    if (channels != 1 && channels != 2) return Fail("only mono and stereo voices");
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        return Fail("sample rate out of range");
    }
    // Clears any stale error so the check below covers only these two generations.
    alGetError();
    alGenSources(1, &m_source);
    alGenBuffers(1, &m_alBuffer);
    if (alGetError() != AL_NO_ERROR) {
        // Whichever of the two objects did get made is deleted, so a failure leaves no AL objects
        // behind.
        if (m_alBuffer != 0) alDeleteBuffers(1, &m_alBuffer);
        if (m_source != 0) alDeleteSources(1, &m_source);
        m_source = 0;
        m_alBuffer = 0;
        return Fail("cannot create a voice");
    }
    m_device = &device;
    // Registered only once the voice exists, so the device can drop it through OnDeviceReleased.
    device.Register(this);
    m_channels = channels;
    m_sampleRate = sampleRate;
    m_frames = frames;
    // Before any data arrives, the length comes from the caller's frame count and saturates at
    // UINT32_MAX; SubmitOwnData later replaces it with the real one.
    m_lengthBytes =
        static_cast<uint32_t>(std::min<uint64_t>(uint64_t{frames} * channels * 2, UINT32_MAX));
    // For example, 44100 frames at 44100 Hz give 1000 ms; the 64-bit product avoids overflow on
    // long sounds.
    m_lengthMilliseconds = static_cast<uint32_t>(uint64_t{frames} * 1000 / sampleRate);
    m_is3D = is3DWanted && device.Is3DAvailable();
    m_isPlaying = false;
    m_frequencyRatio = 1.0f;
    // Must follow the assignments above: it reads m_is3D, m_volume and m_device.
    ConfigureVoice();
    return true;
}

void CSoundBuffer::ConfigureVoice()
{
    // Every voice sits at the listener; a 3D voice is moved by Apply3D, which also computes
    // its level, so the library's own distance and Doppler effects stay off.
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Relative at the origin means the source sits on the listener until Apply3D moves it.
    alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(m_source, AL_PITCH, 1.0f);
    // Reapplies the stored level, which keeps a volume set before a Seek or a new Create.
    alSourcef(m_source, AL_GAIN, m_volume);
    bool hasSpatialize = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
    // A non-3D voice is not panned by its position, so stereo keeps its own channels.
    if (hasSpatialize) alSourcei(m_source, AL_SOURCE_SPATIALIZE_SOFT, m_is3D ? AL_TRUE : AL_FALSE);
    // Non-3D voices get no filters, and their filter ids stay 0.
    if (!m_is3D) return;

    alSourcef(m_source, AL_ROOM_ROLLOFF_FACTOR, 0.0f);
    alSourcef(m_source, AL_AIR_ABSORPTION_FACTOR, 0.0f);
    // Automatic high-frequency and send adjustments are turned off so only Apply3D's filter values
    // take effect.
    alSourcei(m_source, AL_DIRECT_FILTER_GAINHF_AUTO, AL_FALSE);
    alSourcei(m_source, AL_AUXILIARY_SEND_FILTER_GAIN_AUTO, AL_FALSE);
    alSourcei(m_source, AL_AUXILIARY_SEND_FILTER_GAINHF_AUTO, AL_FALSE);
    // Within the inner radius the sound spreads around the listener.
    if (alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE) {
        alSourcef(m_source, AL_SOURCE_RADIUS, kInnerRadius);
    }
    unsigned filters[2] = {};
    alGenFilters(2, filters);
    m_directFilter = filters[0];
    m_sendFilter = filters[1];
    // Filters start fully open until the first Apply3D sets them.
    for (unsigned filter : filters) {
        alFilteri(filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        alFilterf(filter, AL_LOWPASS_GAIN, 1.0f);
        alFilterf(filter, AL_LOWPASS_GAINHF, 1.0f);
    }
    alSourcei(m_source, AL_DIRECT_FILTER, static_cast<ALint>(m_directFilter));
    // Feeds send 0 into the device's reverb slot through the send filter.
    alSource3i(m_source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(m_device->GetReverbSlot()), 0,
               static_cast<ALint>(m_sendFilter));
}

bool CSoundBuffer::Submit(const uint8_t* pcm, size_t bytes, bool isLooping, uint32_t startFrame)
{
    if (m_source == 0) return Fail("no voice");
    if (pcm == nullptr) return Fail("no data");
    // Detects data that lies inside m_pcm itself, such as a tail of GetPcm(); assigning from it in
    // place would read storage being overwritten.
    bool isOwnData = !m_pcm.empty() && pcm >= m_pcm.data() && pcm < m_pcm.data() + m_pcm.size();
    if (isOwnData) {
        std::vector<uint8_t> copy(
            pcm, pcm + std::min(bytes, static_cast<size_t>(m_pcm.data() + m_pcm.size() - pcm)));
        // Swapping in the fresh copy frees the old storage only after copying has finished.
        m_pcm.swap(copy);
    } else {
        m_pcm.assign(pcm, pcm + bytes);
    }
    return SubmitOwnData(isLooping, startFrame);
}

bool CSoundBuffer::SubmitOwnData(bool isLooping, uint32_t startFrame)
{
    if (m_source == 0 || m_device == nullptr || !m_device->MakeCurrent()) return Fail("no voice");
    // 2 bytes per sample times channels; m_channels is 1 or 2 once Create has succeeded.
    size_t blockAlign = static_cast<size_t>(m_channels) * 2;
    size_t frames = m_pcm.size() / blockAlign;
    size_t bytes = frames * blockAlign;
    if (frames == 0) return Fail("no sample frames");
    // ALsizei is an int, so larger data cannot be passed to alBufferData.
    if (bytes > static_cast<size_t>(INT_MAX)) return Fail("the sound is too long");
    // The start must lie inside the data; an empty buffer fails above first.
    if (startFrame >= frames) return Fail("the start lies past the end");

    alGetError();
    // Rewinding returns the source to its initial state and detaching frees the buffer; OpenAL
    // refuses new data for a buffer still attached to a source.
    alSourceRewind(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    ALenum format = m_channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(m_alBuffer, format, m_pcm.data(), static_cast<ALsizei>(bytes), m_sampleRate);
    alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_alBuffer));
    alSourcei(m_source, AL_LOOPING, isLooping ? AL_TRUE : AL_FALSE);
    // On a source in its initial state this sets where Play will begin.
    alSourcei(m_source, AL_SAMPLE_OFFSET, static_cast<ALint>(startFrame));
    // One check covers every call since the error was cleared above.
    if (alGetError() != AL_NO_ERROR) return Fail("the voice refused the data");

    // Lengths now come from the data actually uploaded, replacing the estimates made by Create.
    m_frames = static_cast<uint32_t>(frames);
    m_lengthBytes = static_cast<uint32_t>(bytes);
    m_lengthMilliseconds = static_cast<uint32_t>(uint64_t{m_frames} * 1000 / m_sampleRate);
    m_isLooping = isLooping;
    // GetPlayPosition reports this frame until the voice starts.
    m_playStart = startFrame;
    return true;
}

void CSoundBuffer::Play()
{
    // A nonzero m_source implies m_device is set, since Create sets both and DestroyVoice clears
    // both.
    if (m_source == 0 || !m_device->MakeCurrent()) return;
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    // A voice that has played its data to the end stays silent, like a drained queue.
    if (state == AL_INITIAL || state == AL_PAUSED) alSourcePlay(m_source);
    // Set even when the source had already ended, so Seek still accepts a restart.
    m_isPlaying = true;
}

void CSoundBuffer::Stop()
{
    if (m_source == 0 || !m_device->MakeCurrent()) return;
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    // Stopping keeps the position: Play resumes there.
    if (state == AL_PLAYING) alSourcePause(m_source);
    m_isPlaying = false;
}

bool CSoundBuffer::Seek(int64_t frame)
{
    // Only a voice marked as playing can be sought; after Stop this returns false.
    if (m_source == 0 || !m_isPlaying) return false;
    // A frame past the end leaves the voice untouched and still reports success.
    if (frame >= static_cast<int64_t>(m_frames)) return true;
    auto start = static_cast<uint32_t>(std::max<int64_t>(frame, 0));
    // Saved before Create, because its DestroyVoice clears m_device.
    CSoundDevice& device = *m_device;
    bool isLooping = m_isLooping;
    // Rebuilds the voice on the same data, keeping channels, rate, the 3D choice and, through
    // ConfigureVoice, the volume.
    if (!Create(m_channels, m_sampleRate, m_frames, m_is3D, device)) return false;
    if (!SubmitOwnData(isLooping, start)) return false;
    // The new source is in its initial state, so Play starts it at the requested frame.
    Play();
    return true;
}

bool CSoundBuffer::SetVolume(float volume)
{
    // Written as a negation so that NaN fails as well.
    if (!(volume >= 0.0f && volume <= 1.0f)) return Fail("volume out of range");
    m_volume = volume;
    // Without a voice the level is only stored; ConfigureVoice applies it once a voice is made.
    if (m_source != 0 && m_device->MakeCurrent()) alSourcef(m_source, AL_GAIN, volume);
    return true;
}

bool CSoundBuffer::Apply3D(const SVector3& position, CSoundDevice& device, const SVector3& velocity)
{
    // Non-3D voices and devices without 3D are left alone, and the call reports false.
    if (!device.Is3DAvailable() || !m_is3D || m_source == 0) return false;
    if (!device.MakeCurrent()) return false;

    SEmitter emitter;
    emitter.position = position;
    emitter.velocity = velocity;
    emitter.channelRadius = kChannelRadius;
    emitter.innerRadius = kInnerRadius;
    emitter.innerRadiusAngle = kInnerRadiusAngle;
    emitter.curveDistanceScaler = kCurveDistanceScaler;
    emitter.dopplerScaler = kDopplerScaler;
    emitter.volumeCurve = kLinearVolumeCurve;
    emitter.lowFrequencyCurve = kLowFrequencyCurve;
    emitter.reverbCurve = kReverbCurve;
    SDspSettings dsp = device.GetAudio3D().Calculate(device.GetListener(), emitter);

    // Clamped to the class's range: a Doppler factor of 3 plays at 2, and 0 plays at 1/1024.
    m_frequencyRatio = std::clamp(dsp.dopplerFactor, kMinFrequencyRatio, kMaxFrequencyRatio);
    alSourcef(m_source, AL_PITCH, m_frequencyRatio);
    // The listener of the library looks down -z with x to the right. Two speakers sit at the
    // listener's sides, so a sound behind is panned as its mirror image in front; the rear
    // level is the listener cone's business alone.
    SVector3 relative = dsp.relativePosition;
    // With two or fewer output channels the depth is replaced by its magnitude, so a sound and its
    // mirror in depth land at the same place.
    if (device.GetOutputChannels() <= 2) relative.z = std::fabs(relative.z);
    alSource3f(m_source, AL_POSITION, relative.x, relative.y, -relative.z);

    // The distance level goes into the direct filter, not AL_GAIN, so it multiplies with the level
    // set by SetVolume instead of replacing it.
    alFilterf(m_directFilter, AL_LOWPASS_GAIN, std::clamp(dsp.volume, 0.0f, 1.0f));
    alFilterf(m_directFilter, AL_LOWPASS_GAINHF,
              LowPassGainHF(dsp.lowPassDirectCoefficient, device.GetSampleRate()));
    // The reverb level scales only the send into the reverb slot.
    alFilterf(m_sendFilter, AL_LOWPASS_GAIN, std::clamp(dsp.reverbLevel, 0.0f, 1.0f));
    alFilterf(m_sendFilter, AL_LOWPASS_GAINHF,
              LowPassGainHF(dsp.lowPassReverbCoefficient, device.GetSampleRate()));
    // A source keeps a copy of its filters: attach again after each change.
    alSourcei(m_source, AL_DIRECT_FILTER, static_cast<ALint>(m_directFilter));
    // Uses the reverb slot of the device passed in here, not of m_device.
    alSource3i(m_source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(device.GetReverbSlot()), 0,
               static_cast<ALint>(m_sendFilter));
    return true;
}

uint32_t CSoundBuffer::GetPlayPosition() const
{
    if (m_source == 0 || !m_device->MakeCurrent()) return 0;
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    // Before playing, the offset set by SubmitOwnData is the start frame, so that value is
    // reported directly.
    if (state == AL_INITIAL) return m_playStart;
    // A source that has played to its end reports 0.
    if (state == AL_STOPPED) return 0;
    ALint offset = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    // A negative offset from the library is reported as 0.
    return static_cast<uint32_t>(std::max(offset, 0));
}

void CSoundBuffer::DestroyVoice()
{
    // AL objects are deleted only when the device can be made current; otherwise the handles are
    // just forgotten below.
    if (m_source != 0 && m_device != nullptr && m_device->MakeCurrent()) {
        // Stopping and detaching first lets the buffer be deleted, since an attached buffer cannot
        // be.
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        alDeleteBuffers(1, &m_alBuffer);
        if (m_directFilter != 0) alDeleteFilters(1, &m_directFilter);
        if (m_sendFilter != 0) alDeleteFilters(1, &m_sendFilter);
    }
    // Unregistering happens even when the AL objects could not be deleted, so the device never
    // keeps a stale pointer.
    if (m_device != nullptr) m_device->Unregister(this);
    m_device = nullptr;
    m_source = 0;
    m_alBuffer = 0;
    m_directFilter = 0;
    m_sendFilter = 0;
    m_isPlaying = false;
}

void CSoundBuffer::OnDeviceReleased()
{
    // Keeps m_pcm and m_path; with m_source at 0, Play, Stop and Seek then do nothing until a new
    // Create.
    DestroyVoice();
}

void CSoundBuffer::Release()
{
    DestroyVoice();
    // Releasing the capacity as well returns the PCM's memory.
    m_pcm.clear();
    m_pcm.shrink_to_fit();
    m_path.clear();
    m_channels = 0;
    m_sampleRate = 0;
    m_frames = 0;
    m_lengthBytes = 0;
    m_lengthMilliseconds = 0;
    m_isLooping = false;
    m_playStart = 0;
    m_is3D = false;
    // m_error is left as is, so the message of a failed Open stays readable after its Release.
    m_volume = 1.0f;
}

}  // namespace sound
