/*
 * Runs one OpenAL Soft output for the program; AL_ALEXT_PROTOTYPES must come before the AL headers
 * so that alext.h declares the extension functions called directly here. Initialize opens a sound
 * card device, or, when that fails, a loopback device rendered by the silent output.
 * InitializeLoopback opens a loopback device whose mix the caller pulls with RenderLoopback. Each
 * path runs CreateContext, which fixes the OpenAL listener and reapplies the master volume, then
 * ReadOutputFormat, then an optional Setup3D that makes the EAX reverb effect and its slot.
 * Release undoes it all, telling registered buffers first, and every initializer calls Release
 * before it starts.
 */
#define AL_ALEXT_PROTOTYPES
#include "sound/SoundDevice.h"

#include "foundation/Trace.h"
#include "sound/ReverbPreset.h"
#include "sound/SoundBuffer.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sound {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Rate of the silent device, and the fallback when a device reports no positive frequency.
constexpr uint32_t kSilentSampleRate = 48000;
constexpr float kMaxVolume = 16777216.0f;

// Device names come from OpenAL as UTF-8; a malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string result;
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<uint8_t>(text[i]);
        uint32_t codePoint = 0xFFFD;
        // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is
        // 4. A continuation byte, or 0xF8 and above, gives 0 and goes to the replacement branch.
        size_t length = byte < 0x80           ? 1
                        : (byte >> 5) == 0x6  ? 2
                        : (byte >> 4) == 0xE  ? 3
                        : (byte >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 1) {
            codePoint = byte;
        } else if (length > 1 && i + length <= text.size()) {
            // 0x7F >> length keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07. For "é"
            // (C3 A9), 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
            codePoint = byte & (0x7F >> length);
            bool isValid = true;
            for (size_t k = 1; k < length; ++k) {
                auto next = static_cast<uint8_t>(text[i + k]);
                if ((next & 0xC0) != 0x80) isValid = false;
                codePoint = (codePoint << 6) | (next & 0x3F);
            }
            // On a bad continuation byte only the lead byte is consumed, so the bytes after it are
            // scanned again as lead bytes; each stray continuation byte then yields its own
            // U+FFFD.
            if (!isValid || codePoint > 0x10FFFF) {
                codePoint = 0xFFFD;
                length = 1;
            }
        } else {
            // A sequence cut off by the end of the text, or a byte that cannot start one, becomes
            // one U+FFFD and is skipped alone.
            length = 1;
        }
        i += length;
        // Code points above U+FFFF become a surrogate pair. For U+1F600, subtracting 0x10000 gives
        // 0xF600; the pair is then 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(codePoint));
        }
    }
    return result;
}

// The names OpenAL lists, in its order, as UTF-8.
std::vector<std::string> ListPlaybackDevices()
{
    std::vector<std::string> names;
    // When the enumerate-all extension is present, its list is asked for instead of the plain
    // device list.
    bool hasAll = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    const ALCchar* list =
        alcGetString(nullptr, hasAll ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    // The list is a run of NUL-terminated names ended by an empty one; a null list gives no names.
    for (const ALCchar* name = list; name != nullptr && *name != '\0';
         name += std::strlen(name) + 1) {
        names.emplace_back(name);
    }
    return names;
}

// Speaker count for each OpenAL Soft channel layout, the low-frequency channel included (5.1 is
// 6); an unknown layout counts as stereo.
int ChannelCountOf(ALCint layout)
{
    switch (layout) {
        case ALC_MONO_SOFT:
            return 1;
        case ALC_STEREO_SOFT:
            return 2;
        case ALC_QUAD_SOFT:
            return 4;
        case ALC_5POINT1_SOFT:
            return 6;
        case ALC_6POINT1_SOFT:
            return 7;
        case ALC_7POINT1_SOFT:
            return 8;
        default:
            return 2;
    }
}

}  // namespace

// The listener points at this object's own cone member. Copying is deleted, which also suppresses
// moves, so the pointer stays valid for the object's life.
CSoundDevice::CSoundDevice()
    : m_listenerCone{kPi * 5.0f / 6.0f, kPi * 11.0f / 6.0f, 1.0f, 0.75f, 0.0f, 0.25f, 0.708f, 1.0f}
{
    m_listener.cone = &m_listenerCone;
}

CSoundDevice::~CSoundDevice()
{
    // Release notifies registered buffers and stops the silent output before the context and
    // device go.
    Release();
}

bool CSoundDevice::Fail(std::string message)
{
    m_error = std::move(message);
    return false;
}

std::vector<std::u16string> CSoundDevice::EnumerateDeviceNames()
{
    std::vector<std::u16string> names;
    for (const std::string& name : ListPlaybackDevices()) names.push_back(Utf8ToUtf16(name));
    return names;
}

bool CSoundDevice::Initialize(bool is3DWanted, std::u16string_view deviceName)
{
    // Releasing first makes a second call replace the current device. The master volume carries
    // over, because Release leaves it and CreateContext applies it again.
    Release();
    // A named or default device that fails falls through to the silent device, so false here means
    // neither could be opened.
    if (!OpenPlaybackDevice(deviceName) && !OpenSilentDevice()) {
        return Fail("no sound device could be opened");
    }
    ReadOutputFormat();
    // A failed 3D setup leaves the device usable without reverb, and the call still returns true.
    if (is3DWanted) m_is3DAvailable = Setup3D();
    return true;
}

bool CSoundDevice::InitializeLoopback(bool is3DWanted, uint32_t sampleRate)
{
    Release();
    m_device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (m_device == nullptr) return Fail("no loopback device");
    m_isLoopback = true;
    // The format is checked before any context exists; on failure Release closes the loopback
    // device again.
    if (!alcIsRenderFormatSupportedSOFT(m_device, static_cast<ALCsizei>(sampleRate),
                                        ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        Release();
        return Fail("the loopback device cannot render this format");
    }
    // Exact levels for whoever reads the output: no headphone filter, no limiter.
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                              ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT,
                              ALC_FLOAT_SOFT,
                              ALC_FREQUENCY,
                              static_cast<int>(sampleRate),
                              ALC_HRTF_SOFT,
                              ALC_FALSE,
                              ALC_OUTPUT_LIMITER_SOFT,
                              ALC_FALSE,
                              0};
    if (!CreateContext(attributes)) {
        Release();
        return Fail("no context on the loopback device");
    }
    ReadOutputFormat();
    if (is3DWanted) m_is3DAvailable = Setup3D();
    return true;
}

bool CSoundDevice::OpenPlaybackDevice(std::u16string_view deviceName)
{
    // Step through the list so that the last device of an equal name wins; no match is the
    // default device.
    std::string chosen;
    // isNamed, not an empty chosen string, tells a match from no match.
    bool isNamed = false;
    if (!deviceName.empty()) {
        for (const std::string& name : ListPlaybackDevices()) {
            if (Utf8ToUtf16(name) == deviceName) {
                chosen = name;
                isNamed = true;
            }
        }
    }
    // A named device that fails to open is not retried as the default; Initialize then goes to the
    // silent device.
    m_device = alcOpenDevice(isNamed ? chosen.c_str() : nullptr);
    if (m_device == nullptr) return false;
    // Without a context the device is closed here, so m_device is null again for the silent
    // fallback.
    if (!CreateContext(nullptr)) {
        alcCloseDevice(m_device);
        m_device = nullptr;
        return false;
    }
    return true;
}

bool CSoundDevice::OpenSilentDevice()
{
    TraceLine("no sound device: sound is mixed without output\n");
    m_device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (m_device == nullptr) return false;
    m_isLoopback = true;
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                              ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT,
                              ALC_FLOAT_SOFT,
                              ALC_FREQUENCY,
                              static_cast<int>(kSilentSampleRate),
                              0};
    // Every field set so far is undone on failure, because Initialize reports the error without
    // calling Release.
    if (!CreateContext(attributes)) {
        alcCloseDevice(m_device);
        m_device = nullptr;
        m_isLoopback = false;
        return false;
    }
    // The silent output keeps rendering this loopback device at kSilentSampleRate, so sources
    // advance in real time with no sound card.
    m_silentOutput.Start(m_device, kSilentSampleRate);
    return true;
}

bool CSoundDevice::CreateContext(const int* attributes)
{
    m_context = alcCreateContext(m_device, attributes);
    // A context that was created but cannot be made current is destroyed, so after this m_context
    // is either null or current.
    if (m_context == nullptr || !alcMakeContextCurrent(m_context)) {
        if (m_context != nullptr) alcDestroyContext(m_context);
        m_context = nullptr;
        return false;
    }
    // Distances, cones and Doppler of placed sounds are computed by the program itself; the
    // library only pans by direction.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    // The OpenAL listener stays at the origin, facing -Z with +Y up; the scene listener given to
    // SetListener is kept apart from it.
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    const float orientation[] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    // Applies the stored volume again, so a value set before a re-initialization holds in the new
    // context.
    alListenerf(AL_GAIN, m_masterVolume);
    return true;
}

void CSoundDevice::ReadOutputFormat()
{
    ALCint frequency = 0;
    alcGetIntegerv(m_device, ALC_FREQUENCY, 1, &frequency);
    m_sampleRate = frequency > 0 ? static_cast<uint32_t>(frequency) : kSilentSampleRate;
    // Only loopback devices tell their layout; a sound card is taken as stereo.
    ALCint layout = ALC_STEREO_SOFT;
    // Clears any old error so that the check below reflects only the layout query, which sound
    // card devices reject.
    alcGetError(m_device);
    alcGetIntegerv(m_device, ALC_FORMAT_CHANNELS_SOFT, 1, &layout);
    if (alcGetError(m_device) != ALC_NO_ERROR) layout = ALC_STEREO_SOFT;
    m_outputChannels = ChannelCountOf(layout);
    // Layouts of 5.1 and up (6, 7 or 8 channels) have a low-frequency speaker.
    m_hasLowFrequencySpeaker = m_outputChannels >= 6;
}

bool CSoundDevice::Setup3D()
{
    if (m_outputChannels > kMaxOutputChannels) return false;
    if (alcIsExtensionPresent(m_device, "ALC_EXT_EFX") != ALC_TRUE) return false;
    // Clears earlier errors so the check below covers only the three creation calls.
    alGetError();
    alGenEffects(1, &m_reverbEffect);
    alEffecti(m_reverbEffect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    alGenAuxiliaryEffectSlots(1, &m_reverbSlot);
    if (alGetError() != AL_NO_ERROR) {
        // Whichever of the effect and the slot got a nonzero name is deleted, so no half-made pair
        // stays behind.
        if (m_reverbSlot != 0) alDeleteAuxiliaryEffectSlots(1, &m_reverbSlot);
        if (m_reverbEffect != 0) alDeleteEffects(1, &m_reverbEffect);
        m_reverbSlot = 0;
        m_reverbEffect = 0;
        return false;
    }
    // Set before SetReverbPreset because that call refuses without it; preset 0 is then applied,
    // and its result is not checked.
    m_is3DAvailable = true;
    SetReverbPreset(0);
    // After the reset to defaults, the listener is pointed back at the member cone.
    m_listener = SListener{};
    m_listener.cone = &m_listenerCone;
    return true;
}

bool CSoundDevice::RenderLoopback(float* stereo, uint32_t frames)
{
    // Refused for sound card devices, and while the silent output renders this same device, so
    // only one party pulls samples from it.
    if (!m_isLoopback || m_silentOutput.IsRunning() || m_device == nullptr) return false;
    alcRenderSamplesSOFT(m_device, stereo, static_cast<ALCsizei>(frames));
    return true;
}

void CSoundDevice::Release()
{
    // The voices go first: their sources live in this context.
    std::vector<CSoundBuffer*> buffers;
    // The list is moved into a local first, so Register or Unregister calls made while notifying
    // change m_buffers and not the list being walked.
    buffers.swap(m_buffers);
    for (CSoundBuffer* buffer : buffers) buffer->OnDeviceReleased();
    m_silentOutput.Stop();
    if (m_context != nullptr) {
        // Deleting the reverb objects needs this context to be current; it is made not current
        // again before it is destroyed.
        MakeCurrent();
        if (m_reverbSlot != 0) alDeleteAuxiliaryEffectSlots(1, &m_reverbSlot);
        if (m_reverbEffect != 0) alDeleteEffects(1, &m_reverbEffect);
        if (alcGetCurrentContext() == m_context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
    }
    if (m_device != nullptr) alcCloseDevice(m_device);
    // Reset after the close; m_masterVolume and m_error keep their values.
    m_reverbSlot = 0;
    m_reverbEffect = 0;
    m_context = nullptr;
    m_device = nullptr;
    m_isLoopback = false;
    m_is3DAvailable = false;
    m_outputChannels = 0;
    m_hasLowFrequencySpeaker = false;
    m_sampleRate = 0;
    m_reverbPreset = 0;
}

bool CSoundDevice::SetReverbPreset(int index)
{
    // The range is checked before the 3D state, so an out-of-range index is refused either way.
    if (index < 0 || index >= kReverbPresetCount) return false;
    if (!m_is3DAvailable || m_reverbSlot == 0 || !MakeCurrent()) return false;
    // The preset is converted from its I3DL2 form. Low-frequency gain, air absorption and the
    // decay HF limit are fixed below and not taken from it.
    SEfxReverb efx = ConvertI3DL2ToEfx(sound::GetReverbPreset(index));
    alGetError();
    alEffectf(m_reverbEffect, AL_EAXREVERB_DENSITY, efx.density);
    alEffectf(m_reverbEffect, AL_EAXREVERB_DIFFUSION, efx.diffusion);
    alEffectf(m_reverbEffect, AL_EAXREVERB_GAIN, efx.gain);
    alEffectf(m_reverbEffect, AL_EAXREVERB_GAINHF, efx.gainHF);
    alEffectf(m_reverbEffect, AL_EAXREVERB_GAINLF, 1.0f);
    alEffectf(m_reverbEffect, AL_EAXREVERB_DECAY_TIME, efx.decayTime);
    alEffectf(m_reverbEffect, AL_EAXREVERB_DECAY_HFRATIO, efx.decayHFRatio);
    alEffectf(m_reverbEffect, AL_EAXREVERB_REFLECTIONS_GAIN, efx.reflectionsGain);
    alEffectf(m_reverbEffect, AL_EAXREVERB_REFLECTIONS_DELAY, efx.reflectionsDelay);
    alEffectf(m_reverbEffect, AL_EAXREVERB_LATE_REVERB_GAIN, efx.lateReverbGain);
    alEffectf(m_reverbEffect, AL_EAXREVERB_LATE_REVERB_DELAY, efx.lateReverbDelay);
    alEffectf(m_reverbEffect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, efx.roomRolloffFactor);
    alEffectf(m_reverbEffect, AL_EAXREVERB_HFREFERENCE, efx.hfReference);
    alEffectf(m_reverbEffect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, 1.0f);
    alEffecti(m_reverbEffect, AL_EAXREVERB_DECAY_HFLIMIT, AL_FALSE);
    // The slot takes a copy of the effect: attach again after each change.
    alAuxiliaryEffectSloti(m_reverbSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(m_reverbEffect));
    alAuxiliaryEffectSlotf(m_reverbSlot, AL_EFFECTSLOT_GAIN, efx.wetLevel);
    alAuxiliaryEffectSloti(m_reverbSlot, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, AL_FALSE);
    // One error check covers all of the parameter calls. On error, the parameters already set stay
    // in the effect, but m_reverbPreset keeps its old index.
    if (alGetError() != AL_NO_ERROR) return false;
    m_reverbPreset = index;
    return true;
}

bool CSoundDevice::SetMasterVolume(float volume)
{
    // Written as a negated range so that NaN is refused along with values below 0 or above
    // kMaxVolume.
    if (!(volume >= 0.0f && volume <= kMaxVolume)) return false;
    if (!MakeCurrent()) return false;
    alListenerf(AL_GAIN, volume);
    // Stored only after the gain was applied, so a failed call leaves the old value.
    m_masterVolume = volume;
    return true;
}

void CSoundDevice::SetListener(const SVector3& front, const SVector3& top, const SVector3& position)
{
    // Only stored: the OpenAL listener does not move, and the cone stays as it is.
    m_listener.front = front;
    m_listener.top = top;
    m_listener.position = position;
}

bool CSoundDevice::MakeCurrent() const
{
    if (m_context == nullptr) return false;
    // Skips the switch when this context is already current.
    if (alcGetCurrentContext() == m_context) return true;
    return alcMakeContextCurrent(m_context) == ALC_TRUE;
}

void CSoundDevice::Register(CSoundBuffer* buffer)
{
    // A buffer registered twice is kept once.
    if (std::find(m_buffers.begin(), m_buffers.end(), buffer) == m_buffers.end()) {
        m_buffers.push_back(buffer);
    }
}

void CSoundDevice::Unregister(CSoundBuffer* buffer)
{
    // Removes every occurrence; a pointer that was never registered is a no-op.
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

}  // namespace sound
