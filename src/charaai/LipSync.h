// The mouth for spoken text: the vowels of the text's reading, and the morph weights that move
// the mouth from vowel to vowel while the utterance plays.
#pragma once

#include "charaai/VowelTable.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace charaai {

class CChasen;

// One vowel morph weight to set; vowel is never None.
struct SVowelWeight {
    ELipSyncVowel vowel;
    float weight;
};

class CLipSync {
public:
    // The vowels of the reading of every word of the text; a double-byte character outside the
    // table gives None, single-byte characters give nothing. Without an analyser or when it
    // fails the sequence is left empty and the result is false.
    bool Build(std::string_view text, const CChasen& analyser, const CVowelTable& table);
    const std::vector<ELipSyncVowel>& GetVowels() const { return m_vowels; }

    // The weights at `elapsed` milliseconds of an utterance `length` milliseconds long: the
    // utterance is cut into one slot per vowel and the mouth blends from the slot's vowel to the
    // next one. Empty when nothing plays (length <= 0, elapsed outside [0, length)) or there
    // are no vowels.
    static std::vector<SVowelWeight> GetMouthWeights(const std::vector<ELipSyncVowel>& vowels,
                                                     int64_t elapsed, int64_t length);

private:
    std::vector<ELipSyncVowel> m_vowels;
};

}  // namespace charaai
