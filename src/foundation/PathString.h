// Path-string functions over code page 932 paths with backslash separators. The second byte
// of a two-byte character is never taken for a separator.
#pragma once

#include <string>
#include <string_view>

namespace filesystem {

// The text after the last '.', with A-Z lowered; empty if there is none.
std::string GetExtension(std::string_view path);
// The path up to, not including, the last '.'; the whole path if there is none.
std::string RemoveExtension(std::string_view path);
// The path up to and including the last '\\'; empty if there is none.
std::string GetFolder(std::string_view path);
// The text after the last '\\'; the whole path if there is none.
std::string GetFileName(std::string_view path);
std::string RemoveTrailingBackslash(std::string_view path);
// A-Z become a-z; two-byte characters stay as they are.
std::string ToLowerAscii(std::string_view path);

}  // namespace filesystem
