/*
 * Asks a condition about every 5 ms until it holds or a deadline passes; waitUntil turns that
 * plain answer into a test result that names what was awaited.
 */
#include "common/Wait.h"

#include "common/Process.h"

#include <chrono>

namespace GameSession {

bool pollUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        if (condition())
            return true;
        // The clock is read only after the condition has failed, so a timeout of 0 still asks
        // once.
        if (std::chrono::steady_clock::now() > until)
            return false;
        sleepSeconds(0.005);
    }
}

::testing::AssertionResult waitUntil(const std::string& what, const std::function<bool()>& condition,
                                     double timeoutSeconds)
{
    if (pollUntil(condition, timeoutSeconds))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << timeoutSeconds << " s for " << what << " in vain";
}

} // namespace GameSession
