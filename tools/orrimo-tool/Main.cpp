// orrimo-tool: inspection and conversion commands over the program's readers.
#include "ToolCommand.h"

#include "OrrimoVersion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The list is built on the first call, so it is ready whenever a call comes, even during the
// static initialization of other files.
std::vector<SToolCommand>& GetToolCommands()
{
    static std::vector<SToolCommand> commands;
    return commands;
}

namespace {

int RunVersion(int, char**)
{
    std::printf("%s %s\n", ORRIMO_NAME, ORRIMO_VERSION);
    return 0;
}

const CToolCommandRegistration versionCommand({"version", "", &RunVersion});

void PrintUsage(FILE* stream)
{
    // Sorting a copy orders the help text by name and leaves the list that main searches in its
    // own order.
    std::vector<SToolCommand> commands = GetToolCommands();
    std::sort(commands.begin(), commands.end(),
              [](const SToolCommand& a, const SToolCommand& b) { return std::strcmp(a.name, b.name) < 0; });
    std::fprintf(stream, "usage: orrimo-tool COMMAND [ARGUMENTS]\ncommands:\n");
    for (const SToolCommand& command : commands) {
        std::fprintf(stream, "  %s %s\n", command.name, command.usage);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // With no command, usage goes to standard error and the exit code is 2; "help" or "--help"
    // prints it to standard output and exits with 0.
    if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const SToolCommand& command : GetToolCommands()) {
        // The first command with a matching name runs and sees its own name as argv[0]:
        // "orrimo-tool scene a.scn" calls it with 2 and {"scene", "a.scn"}.
        if (std::strcmp(command.name, argv[1]) == 0) return command.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "orrimo-tool: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
