// The texts the character runtime takes apart: the analyser's output cut into words, and the
// paths a script names checked for staying inside the program folder.
#include "charaai/ScriptPath.h"
#include "charaai/Sentence.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const charaai::SSentence sentence = charaai::SSentence::Parse(text);
    size_t bytes = 0;
    for (const charaai::SWord& word : sentence.words) {
        for (const std::string& field : word) bytes += field.size();
    }
    if (bytes > size) __builtin_trap();
    charaai::IsConfinedPath(text);
    return 0;
}
