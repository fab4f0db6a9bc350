#pragma once

#include <string>

// The built level tool, run as a user runs it.
struct ToolRun {
    int status;         // the exit status, -1 when it did not exit by itself
    std::string output; // what it printed on standard output and standard error
};

// Runs the tool with the arguments (shell words) through sh, standard error joined to the output.
ToolRun tool(const std::string& arguments);
// Runs a whole shell command line; $TOOL names the tool in it.
ToolRun shell(const std::string& command);
// A file of tests/tools/fixtures.
std::string fixture(const char* name);
