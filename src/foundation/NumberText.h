// Number conversion of setting values and tokens, as "%d", "%lu" and "%f" read them:
// leading white space and a sign are allowed, trailing text is ignored, and no digits at all
// is a failure. Independent of the C locale.
#pragma once

#include <cstdint>
#include <string_view>

namespace text {

bool ParseInt(std::string_view text, int32_t& value);
bool ParseUnsigned(std::string_view text, uint32_t& value);
bool ParseFloat(std::string_view text, float& value);

}  // namespace text
