// Subcommands of orrimo-tool. Each *Command.cpp registers itself with a static
// CToolCommandRegistration, so adding a subcommand touches no other file.
#pragma once

#include <vector>

struct SToolCommand {
    const char* name;
    const char* usage;  // the arguments after the name, for the help text
    // argv[0] is the subcommand name; returns the process exit code.
    int (*run)(int argc, char** argv);
};

std::vector<SToolCommand>& GetToolCommands();

class CToolCommandRegistration {
public:
    explicit CToolCommandRegistration(const SToolCommand& command)
    {
        GetToolCommands().push_back(command);
    }
};
