/*
 * Forks, sends the child's stdout and stderr to temporary files, runs the scenario there and reads
 * both files back once the child has ended. Files, unlike pipes, cannot fill up and block a child
 * that prints a lot.
 */
#include "sound/support/IsolatedRun.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string readAll(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

IsolatedRun IsolatedRun::run(const std::vector<std::pair<std::string, std::string>>& environment,
                             const std::function<int()>& scenario, unsigned timeoutSeconds)
{
    char outPath[] = "/tmp/orvandel-sound-out-XXXXXX";
    char errPath[] = "/tmp/orvandel-sound-err-XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    // Text still buffered at the fork would be copied into the child and printed a second time,
    // into its captured output.
    std::fflush(stdout);
    std::fflush(stderr);

    IsolatedRun result;
    const pid_t child = fork();
    if (child == 0) {
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        for (const auto& variable : environment)
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
        alarm(timeoutSeconds);
        const int code = scenario();
        std::fflush(stdout);
        std::fflush(stderr);
        // Skips the exit handlers and static destructors inherited from the test program, hence
        // the explicit flushes just before.
        _exit(code);
    }
    if (child > 0) {
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
    }
    close(outFd);
    close(errFd);
    result.out = readAll(outPath);
    result.err = readAll(errPath);
    unlink(outPath);
    unlink(errPath);
    return result;
}
