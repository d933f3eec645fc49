// Paths a script names must stay inside the program folder: a script from elsewhere must not
// reach other files of the machine.
#pragma once

#include <string_view>

namespace charaai {

// False for an empty path, an absolute one ("\x", "/x", a drive or scheme with ':') and for a
// path with a ".." component; separators are '\' and '/', and Shift-JIS second bytes are no
// separators.
bool IsConfinedPath(std::string_view path);

}  // namespace charaai
