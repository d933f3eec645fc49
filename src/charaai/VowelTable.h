// Which vowel a two-byte Shift-JIS katakana character ends in, for moving the mouth.
#pragma once

#include <cstdint>
#include <map>

namespace charaai {

// The vowel morphs "あ", "い", "う", "え", "お"; None leaves the mouth shape alone.
enum class ELipSyncVowel : int32_t { None = -1, A = 0, I = 1, U = 2, E = 3, O = 4 };

class CVowelTable {
public:
    // The katakana syllable table row by row (ア to ポ), five columns a, i, u, e, o.
    CVowelTable();

    // None for characters outside the table (ン, small ャ, ッ, the long-vowel mark, ...).
    ELipSyncVowel Find(uint16_t character) const;

private:
    std::map<uint16_t, ELipSyncVowel> m_vowels;
};

}  // namespace charaai
