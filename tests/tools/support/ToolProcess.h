#pragma once

#include <string>

// Runs the built level tool as a user would, for the tool's tests.
namespace ToolProcess {

struct Run {
    int status;         // exit status, -1 when it did not exit normally
    std::string output; // standard output and standard error together, unless split
};

// arguments are passed through the shell; stderr joins stdout unless keepStderr is set, when it
// is thrown away instead.
Run run(const std::string& arguments, bool keepStderr = true);

// A fixture of the tool's tests, by file name.
std::string fixture(const std::string& name);
// The shipped campaign.
std::string campaign();

} // namespace ToolProcess
