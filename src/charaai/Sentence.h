// A recognised sentence as the analyser cut it into words.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace charaai {

// The surface form, then the analyser's nine fields in its order.
enum class EWordField {
    Surface,
    PartOfSpeech,
    Subdivision1,
    Subdivision2,
    Subdivision3,
    ConjugationType,
    ConjugationForm,
    BaseForm,
    Reading,
    Pronunciation,
    Count,
};

using SWord = std::array<std::string, static_cast<size_t>(EWordField::Count)>;

struct SSentence {
    std::vector<SWord> words;

    // Cuts the analyser's output into words: fields are separated by tab and comma, a word ends
    // at a carriage return or line feed, double-byte Shift-JIS characters are kept whole, each
    // word is padded with empty fields (extra fields are dropped), and a line whose first field
    // is "EOS" ends the sentence.
    static SSentence Parse(std::string_view output);

    const std::string& GetField(size_t word, EWordField field) const
    {
        return words[word][static_cast<size_t>(field)];
    }
};

}  // namespace charaai
