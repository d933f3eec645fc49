#include "foundation/OsPath.h"

#include "foundation/TextConvert.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace filesystem {
namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The entry of `folder` whose name equals `name` without regard to ASCII case; prefers an
// exact match, then the first in byte order so that the result does not depend on the OS.
bool FindEntryIgnoringCase(const std::string& folder, const std::string& name, std::string& found)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return false;
    bool any = false;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view candidate(entry->d_name);
        if (!EqualIgnoringAsciiCase(candidate, name)) continue;
        if (candidate == name) {
            found = name;
            any = true;
            break;
        }
        if (!any || candidate < found) found = std::string(candidate);
        any = true;
    }
    ::closedir(dir);
    return any;
}

std::vector<std::string> SplitComponents(const std::string& path)
{
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) components.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return components;
}

std::string ResolveIgnoringCase(const std::string& path)
{
    bool absolute = !path.empty() && path[0] == '/';
    std::string resolved = absolute ? "/" : "";
    bool matching = true;
    for (const std::string& component : SplitComponents(path)) {
        std::string name = component;
        if (matching && component != "." && component != "..") {
            std::string candidate = resolved + component;
            if (!Exists(candidate)) {
                std::string found;
                if (FindEntryIgnoringCase(resolved, component, found)) name = found;
                else matching = false;
            }
        }
        resolved += name;
        resolved += '/';
    }
    if (!resolved.empty() && resolved != "/") resolved.pop_back();
    // Keep a trailing slash as the caller wrote it.
    if (path.size() > 1 && path.back() == '/' && resolved.back() != '/') resolved += '/';
    return resolved;
}

}  // namespace

std::string ToOsPath(std::string_view internalPath)
{
    // The conversion keeps 0x5C that is the second byte of a character inside that character,
    // so every '\\' left in UTF-8 is a real separator.
    std::string path = text::Cp932ToUtf8(internalPath);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    if (path.empty() || Exists(path)) return path;
    return ResolveIgnoringCase(path);
}

std::string FromOsPath(std::string_view osPath)
{
    std::string path(osPath);
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return text::Utf8ToCp932(path);
}

}  // namespace filesystem
