/*
 * Turns spoken text into a sequence of lip-sync vowels and blends mouth weights over time. Build
 * runs the analyser over the text and maps each double-byte character of every word's reading
 * through the vowel table into m_vowels. GetMouthWeights reads such a sequence with no object
 * state, so the frame can call it with a copy of the vowels.
 */
#include "charaai/LipSync.h"

#include "charaai/Chasen.h"

#include "foundation/ShiftJis.h"

namespace charaai {

bool CLipSync::Build(std::string_view text, const CChasen& analyser, const CVowelTable& table)
{
    m_vowels.clear();
    SSentence sentence;
    if (!analyser.ParseSentence(text, sentence)) return false;
    for (size_t word = 0; word < sentence.words.size(); ++word) {
        const std::string& reading = sentence.GetField(word, EWordField::Reading);
        for (size_t i = 0; i < reading.size(); ++i) {
            // Single-byte characters are skipped, and so is a lead byte that ends the reading with
            // no second byte.
            if (!sjis::IsLeadByte(reading[i]) || i + 1 >= reading.size()) continue;
            const auto high = static_cast<uint8_t>(reading[i]);
            const auto low = static_cast<uint8_t>(reading[++i]);
            // The lead byte goes in the high 8 bits and the second byte in the low 8, which makes
            // the key the table is searched by.
            m_vowels.push_back(table.Find(static_cast<uint16_t>(high << 8 | low)));
        }
    }
    return true;
}

std::vector<SVowelWeight> CLipSync::GetMouthWeights(const std::vector<ELipSyncVowel>& vowels,
                                                    int64_t elapsed, int64_t length)
{
    std::vector<SVowelWeight> weights;
    const auto count = static_cast<int64_t>(vowels.size());
    if (length <= 0 || elapsed < 0 || elapsed >= length || count == 0) return weights;
    // With 4 vowels, length 1000 and elapsed 300: scaled 1200, slot 1, slotStart 250, slotEnd 500,
    // fraction 0.2.
    const int64_t scaled = elapsed * count;
    const int64_t slot = scaled / length;
    const int64_t slotStart = (scaled - scaled % length) / count;
    const int64_t slotEnd = length * (slot + 1) / count;
    const float fraction = slotEnd > slotStart ? static_cast<float>(elapsed - slotStart) /
                                                     static_cast<float>(slotEnd - slotStart)
                                               : 0.0f;
    const auto add = [&](int64_t index, float weight) {
        // In the last slot there is no next vowel, so only the slot's own vowel is weighted.
        if (index >= count) return;
        const ELipSyncVowel vowel = vowels[static_cast<size_t>(index)];
        if (vowel != ELipSyncVowel::None) weights.push_back({vowel, weight});
    };
    add(slot, 1.0f - fraction);
    add(slot + 1, fraction);
    return weights;
}

}  // namespace charaai
