// Text at the modules' boundary: the program passes Shift-JIS (code page 932), the libraries
// inside speak UTF-8. Paths in the program's form ("." and "\") become paths of this system.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace zibomodule {

// Characters the target lacks are dropped; a broken sequence ends the conversion.
inline std::string ConvertText(std::string_view text, const char* to, const char* from)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return {};
    std::string input(text);
    std::string output(input.size() * 4 + 16, '\0');
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
        if (inLeft == 0 || outLeft == 0) break;
        // Skip the character that does not convert.
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    output.resize(output.size() - outLeft);
    return output;
}

inline std::string Cp932ToUtf8(std::string_view text)
{
    return ConvertText(text, "UTF-8", "CP932");
}

inline std::string Utf8ToCp932(std::string_view text)
{
    return ConvertText(text, "CP932//TRANSLIT", "UTF-8");
}

inline std::string ToSystemPath(std::string_view path)
{
    std::string result = Cp932ToUtf8(path);
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    return result;
}

}  // namespace zibomodule
