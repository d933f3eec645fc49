/*
 * Renders the demo song by summing synthesised notes into a float mix buffer exactly kSampleCount
 * samples long, then scaling it to 16-bit. Render clears the buffer, and the four Add methods each
 * place their voices at the sample where a half beat starts, through Mix, which wraps any tail
 * past the end back to the start. Each voice method returns a fresh buffer shaped by its own
 * oscillator and envelope; the noise voices take a seed, so each hit is reproducible.
 */
#include "DemoMusic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
// At 0.25 s per half beat, a beat lasts half a second; the note lengths below are reckoned from
// this.
constexpr double kSecondsPerHalfBeat = 0.25;

double Frequency(int pitch)
{
    // Note 69 is 440 Hz, with twelve steps to the octave; pitch 57 gives 220 Hz.
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

// A small deterministic noise source (xorshift), values in -1 ... 1.
class CNoise {
public:
    // The +1 keeps seed 0 from giving a zero state, from which xorshift never moves.
    explicit CNoise(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    float Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // The state over 2^31, less 1, lies from -1 up to just under 1.
        return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t m_state;
};

// Linear attack, then held, then a linear release over the last `release` seconds.
double Envelope(double t, double length, double attack, double release)
{
    // With attack 0.004, t = 0.002 gives rise 0.5; a zero attack or release turns that side off.
    double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    double fall = release > 0.0 ? std::clamp((length - t) / release, 0.0, 1.0) : 1.0;
    return rise * fall;
}

size_t SampleCount(double seconds)
{
    // Truncates, so a voice may be a sample short of its nominal length.
    return static_cast<size_t>(seconds * CDemoMusic::kSampleRate);
}

}  // namespace

CDemoMusic::CDemoMusic(const CDemoSong& song) : m_song(song) {}

std::vector<int16_t> CDemoMusic::Render()
{
    // assign also clears any previous render, so Render can be called again.
    m_mix.assign(kSampleCount, 0.0f);
    AddDrums();
    AddBass();
    AddChords();
    AddMelody();

    float peak = 0.0f;
    for (float sample : m_mix) peak = std::max(peak, std::abs(sample));
    // Scales the loudest sample to 0.89 of full scale; an all-silent mix keeps gain 0 instead of
    // dividing by zero.
    const float gain = peak > 0.0f ? 0.89f / peak : 0.0f;
    std::vector<int16_t> samples(m_mix.size());
    for (size_t i = 0; i < m_mix.size(); ++i) {
        // Since |m_mix[i] * gain| is at most 0.89, the rounded value stays within the int16 range.
        samples[i] = static_cast<int16_t>(std::lround(m_mix[i] * gain * 32767.0f));
    }
    return samples;
}

size_t CDemoMusic::SampleOfHalfBeat(int halfBeat)
{
    // Multiplying before dividing keeps each half beat's start within one sample of its exact
    // place instead of letting rounding add up; the product is formed in size_t.
    return static_cast<size_t>(halfBeat) * kSampleCount / CDemoSong::kHalfBeatCount;
}

void CDemoMusic::Mix(size_t start, const std::vector<float>& voice)
{
    // The modulo wraps the tail of a late voice round to the start, so every write stays inside
    // the buffer.
    for (size_t i = 0; i < voice.size(); ++i) m_mix[(start + i) % m_mix.size()] += voice[i];
}

void CDemoMusic::AddDrums()
{
    const std::vector<float> kick = Kick();
    for (int halfBeat = 0; halfBeat < CDemoSong::kHalfBeatCount; ++halfBeat) {
        size_t start = SampleOfHalfBeat(halfBeat);
        // There are two half beats per beat; bar and beat both count from 0.
        int bar = halfBeat / (2 * CDemoSong::kBeatsPerBar);
        int beat = (halfBeat / 2) % CDemoSong::kBeatsPerBar;
        bool isOnBeat = halfBeat % 2 == 0;
        if (isOnBeat) Mix(start, kick);
        // Snare on the second and fourth beat once the opening bars are over; claps on every
        // beat while the dancer claps.
        bool isClapBar = bar >= 10 && bar < 12;
        // beat % 2 == 1 picks beats 1 and 3 counting from 0; in bars 10 and 11 every on-beat gets
        // a snare.
        if (bar >= 2 && isOnBeat && (beat % 2 == 1 || isClapBar)) {
            Mix(start, Snare(static_cast<uint32_t>(halfBeat)));
        }
        // A hi-hat sounds on every half beat; the 1000 offset keeps its noise seed apart from the
        // snare's on the same half beat.
        Mix(start, HiHat(static_cast<uint32_t>(halfBeat) + 1000u));
    }
}

void CDemoMusic::AddBass()
{
    // Eighth notes on the chord's root, jumping up an octave on every other off-beat.
    for (int halfBeat = 0; halfBeat < CDemoSong::kHalfBeatCount; ++halfBeat) {
        int bar = halfBeat / (2 * CDemoSong::kBeatsPerBar);
        // halfBeat % 4 == 3 is the second off-beat of each pair of beats, for example half beats
        // 3, 7 and 11.
        int pitch = CDemoSong::BassRoot(bar) + (halfBeat % 4 == 3 ? 12 : 0);
        size_t start = SampleOfHalfBeat(halfBeat);
        // At 0.9 of a half beat, each bass note ends before the next starts.
        Mix(start, Bass(pitch, kSecondsPerHalfBeat * 0.9));
    }
}

void CDemoMusic::AddChords()
{
    const double barSeconds = kSecondsPerHalfBeat * 2 * CDemoSong::kBeatsPerBar;
    for (int bar = 0; bar < CDemoSong::kBarCount; ++bar) {
        // Each triad pitch gets a pad lasting the whole bar, starting on the bar's first half
        // beat.
        size_t start = SampleOfHalfBeat(bar * 2 * CDemoSong::kBeatsPerBar);
        for (int pitch : CDemoSong::Triad(bar)) Mix(start, Pad(pitch, barSeconds));
    }
}

void CDemoMusic::AddMelody()
{
    for (const SSongNote& note : m_song.GetMelody()) {
        size_t start = SampleOfHalfBeat(note.start);
        // Note starts and lengths are in half beats; the 0.95 leaves a small gap before the next
        // note.
        Mix(start, Lead(note.pitch, note.length * kSecondsPerHalfBeat * 0.95));
    }
}

std::vector<float> CDemoMusic::Kick() const
{
    std::vector<float> voice(SampleCount(0.4));
    double phase = 0.0;
    for (size_t i = 0; i < voice.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The pitch sweeps from 158 Hz at t = 0 down towards 48 Hz; the phase is summed step by
        // step because the frequency changes, where frequency * t would jump.
        double frequency = 48.0 + 110.0 * std::exp(-t / 0.035);
        phase += kTau * frequency / kSampleRate;
        voice[i] = static_cast<float>(0.9 * std::sin(phase) * std::exp(-t / 0.16));
    }
    return voice;
}

std::vector<float> CDemoMusic::Snare(uint32_t seed) const
{
    CNoise noise(seed);
    std::vector<float> voice(SampleCount(0.3));
    for (size_t i = 0; i < voice.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // A 185 Hz tone for the body, fading faster than the noise rattle.
        double body = std::sin(kTau * 185.0 * t) * std::exp(-t / 0.05);
        double rattle = noise.Next() * std::exp(-t / 0.08);
        voice[i] = static_cast<float>(0.18 * body + 0.28 * rattle);
    }
    return voice;
}

std::vector<float> CDemoMusic::HiHat(uint32_t seed) const
{
    CNoise noise(seed);
    std::vector<float> voice(SampleCount(0.08));
    float previous = 0.0f;
    for (size_t i = 0; i < voice.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        float white = noise.Next();
        // The difference of successive noise samples keeps only the bright part.
        voice[i] = static_cast<float>(0.06 * (white - previous) * std::exp(-t / 0.02));
        previous = white;
    }
    return voice;
}

std::vector<float> CDemoMusic::Bass(int pitch, double seconds) const
{
    std::vector<float> voice(SampleCount(seconds));
    const double frequency = Frequency(pitch);
    double filtered = 0.0;
    for (size_t i = 0; i < voice.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // A rising sawtooth from fmod; the one-pole filter below, moving 8% of the way towards the
        // saw each step, rounds off its edges.
        double saw = 2.0 * std::fmod(frequency * t, 1.0) - 1.0;
        filtered += 0.08 * (saw - filtered);
        voice[i] = static_cast<float>(0.32 * filtered * Envelope(t, seconds, 0.004, 0.03));
    }
    return voice;
}

std::vector<float> CDemoMusic::Pad(int pitch, double seconds) const
{
    std::vector<float> voice(SampleCount(seconds));
    const double frequency = Frequency(pitch);
    for (size_t i = 0; i < voice.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double phase = std::fmod(frequency * t, 1.0);
        double triangle = 1.0 - 4.0 * std::abs(phase - 0.5);
        // A sine 0.3% above the note beats slowly against the triangle.
        double shimmer = 0.5 * std::sin(kTau * frequency * 1.003 * t);
        voice[i] =
            static_cast<float>(0.035 * (triangle + shimmer) * Envelope(t, seconds, 0.25, 0.3));
    }
    return voice;
}

std::vector<float> CDemoMusic::Lead(int pitch, double seconds) const
{
    std::vector<float> voice(SampleCount(seconds));
    const double frequency = Frequency(pitch);
    double phase = 0.0;
    for (size_t i = 0; i < voice.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Vibrato of ±0.4% at 5.5 Hz starts only after 0.15 s, so each note's onset holds steady.
        double vibrato = t > 0.15 ? 1.0 + 0.004 * std::sin(kTau * 5.5 * t) : 1.0;
        phase += kTau * frequency * vibrato / kSampleRate;
        // A rounded square: the first odd harmonics with falling weight.
        double tone = std::sin(phase) + std::sin(3.0 * phase) / 5.0 + std::sin(5.0 * phase) / 12.0;
        // The level sinks from 1 towards 0.75 of its start within the first fraction of a second.
        double decay = 0.75 + 0.25 * std::exp(-t / 0.2);
        voice[i] = static_cast<float>(0.16 * tone * decay * Envelope(t, seconds, 0.01, 0.04));
    }
    return voice;
}
