/*
 * Checks a script path component by component, rejecting absolute, drive or scheme paths and any
 * ".." step.
 */
#include "charaai/ScriptPath.h"

#include "foundation/ShiftJis.h"

namespace charaai {

bool IsConfinedPath(std::string_view path)
{
    if (path.empty() || path[0] == '\\' || path[0] == '/') return false;
    std::string_view component;
    size_t start = 0;
    // The loop runs one past the end so that the last component is checked too, as in "a/.."
    // giving false.
    for (size_t i = 0; i <= path.size(); ++i) {
        // A second byte is skipped so that it is never read as '\\', '/' or ':'.
        if (i < path.size() && sjis::IsLeadByte(path[i])) {
            ++i;
            continue;
        }
        if (i < path.size() && path[i] == ':') return false;
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            component = path.substr(start, i - start);
            if (component == "..") return false;
            start = i + 1;
        }
    }
    return true;
}

}  // namespace charaai
