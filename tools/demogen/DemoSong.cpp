#include "DemoSong.h"

#include <iterator>

namespace {

// A note of a four-bar phrase: bar, start and length in half beats within the bar, pitch.
struct SPhraseNote {
    int bar;
    int start;
    int length;
    int pitch;
};

// Over C, G, Am, F.
constexpr SPhraseNote kPhraseA[] = {
    {0, 0, 2, 76}, {0, 2, 2, 79}, {0, 4, 1, 81}, {0, 5, 1, 79}, {0, 6, 2, 76}, {1, 0, 2, 74},
    {1, 2, 1, 74}, {1, 3, 1, 76}, {1, 4, 4, 79}, {2, 0, 2, 72}, {2, 2, 2, 76}, {2, 4, 2, 81},
    {2, 6, 2, 79}, {3, 0, 3, 81}, {3, 3, 1, 79}, {3, 4, 2, 76}, {3, 6, 2, 74},
};
constexpr SPhraseNote kPhraseB[] = {
    {0, 0, 1, 79}, {0, 1, 1, 79}, {0, 2, 2, 81}, {0, 4, 3, 84}, {0, 7, 1, 81}, {1, 0, 2, 79},
    {1, 2, 2, 76}, {1, 4, 4, 74}, {2, 0, 1, 76}, {2, 1, 1, 76}, {2, 2, 2, 79}, {2, 4, 2, 81},
    {2, 6, 2, 84}, {3, 0, 2, 81}, {3, 2, 2, 79}, {3, 4, 4, 72},
};

}  // namespace

CDemoSong::CDemoSong()
{
    // The first four bars are the instrumental opening; then A, B, A.
    struct SPlacement {
        int firstBar;
        const SPhraseNote* notes;
        int count;
    };
    const SPlacement placements[] = {
        {4, kPhraseA, static_cast<int>(std::size(kPhraseA))},
        {8, kPhraseB, static_cast<int>(std::size(kPhraseB))},
        {12, kPhraseA, static_cast<int>(std::size(kPhraseA))},
    };
    for (const SPlacement& placement : placements) {
        for (int i = 0; i < placement.count; ++i) {
            const SPhraseNote& note = placement.notes[i];
            int index = static_cast<int>(m_melody.size());
            m_melody.push_back({(placement.firstBar + note.bar) * 2 * kBeatsPerBar + note.start,
                                note.length, note.pitch, (index * 3 + note.pitch) % 5});
        }
    }
}

int CDemoSong::BassRoot(int bar)
{
    const int roots[4] = {36, 43, 45, 41};  // C, G, A, F
    return roots[bar % 4];
}

std::vector<int> CDemoSong::Triad(int bar)
{
    switch (bar % 4) {
        case 0:
            return {60, 64, 67};
        case 1:
            return {59, 62, 67};
        case 2:
            return {57, 60, 64};
        default:
            return {57, 60, 65};
    }
}
