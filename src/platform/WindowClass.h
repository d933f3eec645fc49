// The classes of the program's windows: one registration per class name, shared by the windows
// that use it and removed with the last of them. The class style decides whether a second
// click becomes a double-click message.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class CWindowClass {
public:
    uint32_t style = 0;  // kCs... flags

    // Registers the class on first use and counts one more window; "EDIT" is the system's
    // own class and is never registered.
    static void Register(const std::string& name, const CWindowClass& description);
    // Counts one window less; the class is unregistered when none is left.
    static void Release(const std::string& name);

    static bool IsRegistered(const std::string& name);
    static int GetWindowCount(const std::string& name);
    // The registered style of a class; 0 for an unregistered one.
    static uint32_t GetStyle(const std::string& name);
};

}  // namespace platform
