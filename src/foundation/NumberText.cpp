#include "foundation/NumberText.h"

#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace text {
namespace {

std::string_view SkipSpace(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    return text.substr(i);
}

// Sign and digits as integer conversions read them; false if no digit follows.
bool ParseSignedDigits(std::string_view text, bool& negative, uint64_t& magnitude)
{
    text = SkipSpace(text);
    negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    size_t i = 0;
    magnitude = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Saturate far beyond the 32-bit range; the callers clamp.
        if (magnitude < (1ULL << 40)) magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
        ++i;
    }
    return i > 0;
}

}  // namespace

bool ParseInt(std::string_view text, int32_t& value)
{
    bool negative;
    uint64_t magnitude;
    if (!ParseSignedDigits(text, negative, magnitude)) return false;
    int64_t signedValue = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (signedValue > std::numeric_limits<int32_t>::max()) signedValue = std::numeric_limits<int32_t>::max();
    if (signedValue < std::numeric_limits<int32_t>::min()) signedValue = std::numeric_limits<int32_t>::min();
    value = static_cast<int32_t>(signedValue);
    return true;
}

bool ParseUnsigned(std::string_view text, uint32_t& value)
{
    bool negative;
    uint64_t magnitude;
    if (!ParseSignedDigits(text, negative, magnitude)) return false;
    if (magnitude > std::numeric_limits<uint32_t>::max()) magnitude = std::numeric_limits<uint32_t>::max();
    // Like "%lu", a minus sign negates in unsigned arithmetic.
    value = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude))
                     : static_cast<uint32_t>(magnitude);
    return true;
}

bool ParseFloat(std::string_view text, float& value)
{
    // strtof needs a terminated string; the C locale keeps '.' as the decimal point whatever
    // the user's locale says.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    std::string terminated(text);
    char* end = nullptr;
    float parsed = strtof_l(terminated.c_str(), &end, cLocale);
    if (end == terminated.c_str()) return false;
    value = parsed;
    return true;
}

}  // namespace text
