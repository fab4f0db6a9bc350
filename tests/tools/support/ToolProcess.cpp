/*
 * Starts the level tool through popen, gathers its output to the end, then turns the wait status
 * into an exit status; a pipe that cannot be opened gives -1 and no output.
 */
#include "ToolProcess.h"

#include <cstdio>
#include <sys/wait.h>

namespace ToolProcess {

Run run(const std::string& arguments, bool keepStderr)
{
    const std::string command =
        std::string(ORVANDEL_LEVEL_TOOL) + " " + arguments + (keepStderr ? " 2>&1" : " 2>/dev/null");
    Run result{-1, ""};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    // Reading to the end before pclose keeps the tool from blocking on a full pipe.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

std::string fixture(const std::string& name)
{
    return std::string(ORVANDEL_SOURCE_DIR) + "/tests/tools/fixtures/" + name;
}

std::string campaign()
{
    return std::string(ORVANDEL_SOURCE_DIR) + "/data/level.txt";
}

} // namespace ToolProcess
