// Runs the built orrimo-tool as a user would and collects what it printed.
#pragma once

#include <string>

namespace test {

struct SToolRun {
    std::string output;  // standard output
    std::string errors;  // standard error
    int exitCode = -1;
};

// `arguments` is the shell text after the program name.
SToolRun RunTool(const std::string& arguments);

// A testdata file as a quoted shell argument.
std::string QuotedTestData(const std::string& relative);

}  // namespace test
