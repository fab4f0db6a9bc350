/*
 * Runs a child program through fork and execv, its printed text going to a temporary file that
 * output() rereads whole at each call, so the child never stalls on a full pipe. running() reaps
 * an ended child and records its status; wait(), kill() and the destructor go through it. A pid_
 * of -1 means there is no child to signal or wait for.
 */
#include "common/Process.h"

#include "common/ScratchDir.h"
#include "common/Wait.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace GameSession {

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Process::~Process()
{
    kill();
    if (!outputPath_.empty())
        ::unlink(outputPath_.c_str());
}

bool Process::start(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                    const std::vector<std::string>& extraEnv)
{
    char pattern[] = "/tmp/orvandel-output-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        return false;
    outputPath_ = pattern;
    pid_ = fork();
    if (pid_ < 0)
        return false;
    if (pid_ == 0) {
        dup2(fd, 1);
        dup2(fd, 2);
        // Past the fork the child can report a failure only by its exit status, 126 for the folder
        // and 127 for the program, while start() returns true in the parent.
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        for (const std::string& e : extraEnv)
            putenv(strdup(e.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fd);
    status_ = -1;
    return true;
}

bool Process::running()
{
    if (pid_ <= 0)
        return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        // A child ended by signal 9 gives 128 + 9 = 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // The system may reuse a reaped number, so it is forgotten before kill() could signal a
        // stranger.
        pid_ = -1;
        return false;
    }
    return true;
}

int Process::wait(double timeoutSeconds)
{
    if (!pollUntil([&] { return !running(); }, timeoutSeconds))
        return -1;
    return status_;
}

void Process::kill()
{
    if (running()) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

std::string Process::output() const
{
    return readFile(outputPath_);
}

bool Process::waitForOutput(const std::string& text, double timeoutSeconds) const
{
    return pollUntil([&] { return output().find(text) != std::string::npos; }, timeoutSeconds);
}

} // namespace GameSession
