/*
 * Builds a map from each two-byte character code in the syllable table to the vowel of its column,
 * and answers lookups from that map. The constructor reads the table in byte pairs, high byte
 * first, and skips gap entries. It takes the vowel from the entry's position modulo five. Find
 * returns None for any code the map lacks.
 */
#include "charaai/VowelTable.h"

#include <string_view>

namespace charaai {

namespace {

// "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤ　ユ　ヨラリルレロワ　　　ヲ
// ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポ": 75 characters; full-width spaces fill the
// gaps of the や and わ rows.
constexpr std::string_view kSyllables =
    "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x83\x4A\x83\x4C\x83\x4E\x83\x50\x83\x52"
    "\x83\x54\x83\x56\x83\x58\x83\x5A\x83\x5C\x83\x5E\x83\x60\x83\x63\x83\x65\x83\x67"
    "\x83\x69\x83\x6A\x83\x6B\x83\x6C\x83\x6D\x83\x6E\x83\x71\x83\x74\x83\x77\x83\x7A"
    "\x83\x7D\x83\x7E\x83\x80\x83\x81\x83\x82\x83\x84\x81\x40\x83\x86\x81\x40\x83\x88"
    "\x83\x89\x83\x8A\x83\x8B\x83\x8C\x83\x8D\x83\x8F\x81\x40\x81\x40\x81\x40\x83\x92"
    "\x83\x4B\x83\x4D\x83\x4F\x83\x51\x83\x53\x83\x55\x83\x57\x83\x59\x83\x5B\x83\x5D"
    "\x83\x5F\x83\x61\x83\x64\x83\x66\x83\x68\x83\x6F\x83\x72\x83\x75\x83\x78\x83\x7B"
    "\x83\x70\x83\x73\x83\x76\x83\x79\x83\x7C";
// Gap entries keep their place in the table, so every later entry still falls in its right column,
// but they never enter the map.
constexpr uint16_t kGap = 0x8140;  // full-width space
// The table is 150 bytes: 75 two-byte entries. A dropped or extra byte stops the build here
// instead of shifting every later column.
static_assert(kSyllables.size() == 75 * 2);

}  // namespace

CVowelTable::CVowelTable()
{
    for (size_t k = 0; k < kSyllables.size() / 2; ++k) {
        const auto high = static_cast<uint8_t>(kSyllables[2 * k]);
        const auto low = static_cast<uint8_t>(kSyllables[2 * k + 1]);
        // The high byte goes first; bytes 0x81 and 0x40 give 0x8140, which equals kGap.
        const auto character = static_cast<uint16_t>(high << 8 | low);
        if (character == kGap) continue;
        // The vowel is the entry's index modulo five, gaps counted. For example, k = 37 gives 37 %
        // 5 = 2, so U. A code that appears twice keeps the vowel of its later entry.
        m_vowels[character] = static_cast<ELipSyncVowel>(k % 5);
    }
}

ELipSyncVowel CVowelTable::Find(uint16_t character) const
{
    const auto found = m_vowels.find(character);
    // Characters the constructor never stored, gaps included, map to None.
    return found != m_vowels.end() ? found->second : ELipSyncVowel::None;
}

}  // namespace charaai
