// The boundary between internal paths (code page 932, backslashes, relative to the program
// folder) and the paths of the operating system (UTF-8, slashes).
#pragma once

#include <string>
#include <string_view>

namespace filesystem {

// The OS path for an internal path. When that exact path does not exist, each component is
// matched against the folder's entries without regard to ASCII case, because content made on
// Windows names "a3.bmp" for a file "A3.bmp"; components that match nothing stay as written.
std::string ToOsPath(std::string_view internalPath);

// The internal form of a path that came from the OS (command line, dropped file, listing).
std::string FromOsPath(std::string_view osPath);

}  // namespace filesystem
