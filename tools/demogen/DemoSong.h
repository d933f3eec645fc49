// The demo song that the dance and the music share: tempo, length, chords and the sung
// melody with the vowel of each note.
#pragma once

#include <cstdint>
#include <vector>

struct SSongNote {
    int start = 0;   // half beats from the start of the song
    int length = 0;  // half beats
    int pitch = 0;   // MIDI note number
    int vowel = 0;   // 0 あ, 1 い, 2 う, 3 え, 4 お
};

class CDemoSong {
public:
    static constexpr int kBeatsPerBar = 4;
    static constexpr int kBarCount = 16;
    static constexpr int kBeatCount = kBeatsPerBar * kBarCount;
    static constexpr int kHalfBeatCount = 2 * kBeatCount;
    // 120 beats a minute at 30 motion frames a second.
    static constexpr int kFramesPerBeat = 15;
    static constexpr uint32_t kLastFrame = kBeatCount * kFramesPerBeat;
    static constexpr int kFramesPerSecond = 30;

    CDemoSong();
    virtual ~CDemoSong() = default;

    // The motion frame of a half beat (half beats fall between frames; they are rounded up).
    static uint32_t FrameOfHalfBeat(int halfBeat)
    {
        return static_cast<uint32_t>((halfBeat * kFramesPerBeat + 1) / 2);
    }
    // The chord's root of a bar as a MIDI note number in the bass octave, and its triad.
    static int BassRoot(int bar);
    static std::vector<int> Triad(int bar);

    const std::vector<SSongNote>& GetMelody() const { return m_melody; }

private:
    std::vector<SSongNote> m_melody;
};
