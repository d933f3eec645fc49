/*
 * Runs the built tool through the shell with popen and reads its standard output from the pipe.
 * Standard error is redirected into a file in a temporary folder and read back after pclose, once
 * the process has ended.
 */
#include "ToolRun.h"

#include "TempFolder.h"
#include "TestData.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace test {

SToolRun RunTool(const std::string& arguments)
{
    CTempFolder folder;
    std::string errorPath = folder.GetOsPath() + "/stderr.txt";
    std::string command = std::string(ORRIMO_TOOL) + " " + arguments + " 2>'" + errorPath + "'";
    SToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    // If the pipe cannot be opened, the result keeps exit code -1 and both texts stay empty.
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, count);
    int status = pclose(pipe);
    // A process that did not exit normally, such as one ended by a signal, reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errorPath);
    run.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    return run;
}

std::string QuotedTestData(const std::string& relative) { return "'" + TestDataPath(relative) + "'"; }

}  // namespace test
