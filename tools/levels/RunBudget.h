#pragma once

#include <chrono>

// The time one run of a command may take in all, beside the time each level's search may take:
// a file of many levels that each take their whole limit would otherwise keep a check busy for
// hours. A search that starts within the budget has its own whole limit, so a run ends at most
// one level's limit after its budget; the levels after that are not searched, and the run says so.
class RunBudget {
public:
    // seconds: the whole run; 0 for no bound.
    explicit RunBudget(double seconds);

    // True once the run's time is used up.
    bool spent() const;
    double seconds() const { return total; }

private:
    double total;
    std::chrono::steady_clock::time_point start;
};
