#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Runs a scenario in a child process of its own: SDL's state is global, so every audio scenario
// starts from a fresh library and leaves nothing behind for the next test.
struct IsolatedRun {
    // The child's exit status; -1 when it did not exit normally (a crash, or killed by the alarm).
    int exitCode = -1;
    std::string out;
    std::string err;

    // Sets the environment in the child, runs the scenario and exits with its result. The child
    // is killed after timeoutSeconds (seconds of wall time).
    static IsolatedRun run(const std::vector<std::pair<std::string, std::string>>& environment,
                           const std::function<int()>& scenario, unsigned timeoutSeconds = 60);
};
