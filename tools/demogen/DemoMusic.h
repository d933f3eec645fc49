// Synthesises the demo song: drums on the beat, a bass line, soft chords and the melody the
// character sings, exactly as long as the dance and seamless when it loops.
#pragma once

#include "DemoSong.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CDemoMusic {
public:
    static constexpr uint32_t kSampleRate = 44100;
    // Samples of one motion frame; the song is a whole number of frames long.
    static constexpr uint32_t kSamplesPerFrame = kSampleRate / CDemoSong::kFramesPerSecond;
    static constexpr uint32_t kSampleCount = CDemoSong::kLastFrame * kSamplesPerFrame;

    explicit CDemoMusic(const CDemoSong& song);
    virtual ~CDemoMusic() = default;

    // Mono signed 16-bit samples.
    std::vector<int16_t> Render();

private:
    // Adds a voice's samples from `start`; samples past the end wrap to the beginning, so the
    // tail of the last bar rings on into the first when the song loops.
    void Mix(size_t start, const std::vector<float>& voice);
    static size_t SampleOfHalfBeat(int halfBeat);

    void AddDrums();
    void AddBass();
    void AddChords();
    void AddMelody();

    std::vector<float> Kick() const;
    std::vector<float> Snare(uint32_t seed) const;
    std::vector<float> HiHat(uint32_t seed) const;
    std::vector<float> Bass(int pitch, double seconds) const;
    std::vector<float> Pad(int pitch, double seconds) const;
    std::vector<float> Lead(int pitch, double seconds) const;

    const CDemoSong& m_song;
    std::vector<float> m_mix;
};
