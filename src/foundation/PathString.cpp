/*
 * Path helpers scan code page 932 strings with FindLast, which walks byte by byte and jumps over
 * the second byte of each two-byte character, so a second byte equal to '.' or '\' never counts;
 * the extension, folder and file-name splits all cut at the position it returns.
 */
#include "foundation/PathString.h"

#include "foundation/ShiftJis.h"

namespace filesystem {
namespace {

constexpr size_t kNotFound = std::string_view::npos;

// Position of the last single-byte `wanted`, stepping over two-byte characters.
size_t FindLast(std::string_view path, char wanted)
{
    size_t found = kNotFound;
    for (size_t i = 0; i < path.size(); ++i) {
        if (sjis::IsLeadByte(path[i])) {
            // Skipping the second byte here keeps a trail byte of 0x5C from being taken for a
            // separator.
            ++i;
            continue;
        }
        if (path[i] == wanted) found = i;
    }
    return found;
}

}  // namespace

std::string GetExtension(std::string_view path)
{
    size_t dot = FindLast(path, '.');
    if (dot == kNotFound) return {};
    // Example: "DATA\A3.BMP" gives "bmp".
    return ToLowerAscii(path.substr(dot + 1));
}

std::string RemoveExtension(std::string_view path)
{
    size_t dot = FindLast(path, '.');
    if (dot == kNotFound) return std::string(path);
    return std::string(path.substr(0, dot));
}

std::string GetFolder(std::string_view path)
{
    size_t slash = FindLast(path, '\\');
    if (slash == kNotFound) return {};
    return std::string(path.substr(0, slash + 1));
}

std::string GetFileName(std::string_view path)
{
    size_t slash = FindLast(path, '\\');
    if (slash == kNotFound) return std::string(path);
    return std::string(path.substr(slash + 1));
}

std::string RemoveTrailingBackslash(std::string_view path)
{
    size_t slash = FindLast(path, '\\');
    // Only one backslash, and only in the final byte, is removed: "a\b\" becomes "a\b".
    if (slash != kNotFound && slash + 1 == path.size()) return std::string(path.substr(0, slash));
    return std::string(path);
}

std::string ToLowerAscii(std::string_view path)
{
    std::string result(path);
    for (size_t i = 0; i < result.size(); ++i) {
        if (sjis::IsLeadByte(result[i])) {
            ++i;
            continue;
        }
        if (result[i] >= 'A' && result[i] <= 'Z') result[i] = static_cast<char>(result[i] + 32);
    }
    return result;
}

}  // namespace filesystem
