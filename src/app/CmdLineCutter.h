// Cuts a command line into arguments: options after '-' or '/' with an optional "=value", and
// plain words or quoted texts. Text is code page 932; a quote or space that is the second byte of
// a two-byte character does not end anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CCmdLineCutter {
public:
    struct SArgument {
        std::string name;   // option name; empty for a plain argument
        std::string value;  // option value, or the plain argument itself
        bool isOption = false;
    };

    void Cut(std::string_view commandLine);

    const std::vector<SArgument>& GetArguments() const { return m_arguments; }
    // Option names compare byte for byte: "NoStartupDlg" is not "nostartupdlg".
    bool HasOption(std::string_view name) const;

    // The command line of a process started with argv, as the cutter expects it: arguments
    // converted to code page 932, separated by spaces, quoted when they hold a space. A file
    // named relative to the current folder becomes an absolute path.
    static std::string JoinArguments(int argc, char** argv);

private:
    std::vector<SArgument> m_arguments;
};
