/*
 * Runs shell lines through popen and gathers output and exit status; tool() only builds a line for
 * shell(), so both start the same program.
 */
#include "tools/support/ToolRun.h"

#include <cstdio>
#include <sys/wait.h>

ToolRun shell(const std::string& command)
{
    // The semicolon finishes the assignment before the shell expands $TOOL in the command after
    // it.
    const std::string line = "TOOL='" ORVANDEL_LEVEL_TOOL "'; " + command;
    std::FILE* pipe = popen(line.c_str(), "r");
    ToolRun run{-1, ""};
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

ToolRun tool(const std::string& arguments)
{
    return shell("\"$TOOL\" " + arguments + " 2>&1");
}

std::string fixture(const char* name)
{
    return std::string(ORVANDEL_SOURCE_DIR) + "/tests/tools/fixtures/" + name;
}
