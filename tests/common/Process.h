#pragma once

#include <string>
#include <vector>

namespace GameSession {

// A program (the game binary, most often) started in a working directory, stdout and stderr
// captured together.
class Process {
public:
    Process() = default;
    ~Process(); // kills it if still running
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Extra environment entries are "NAME=value".
    bool start(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
               const std::vector<std::string>& extraEnv = {});
    bool running();
    // The exit status (or 128 + signal), or -1 if it did not end within the timeout.
    int wait(double timeoutSeconds);
    void kill();
    // Everything printed so far.
    std::string output() const;
    // Waits until the output contains the text.
    bool waitForOutput(const std::string& text, double timeoutSeconds) const;
    int pid() const { return pid_; }

private:
    int pid_ = -1;
    int status_ = -1;
    std::string outputPath_;
};

void sleepSeconds(double seconds);

} // namespace GameSession
