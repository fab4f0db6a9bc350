#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace GameSession {

// How long a test waits for what it expects before it gives up: far past what a loaded machine
// needs, so that only a fault runs it out.
constexpr double patienceSeconds = 20;

// Asks the condition again and again, a few milliseconds apart, until it holds; false if it still
// does not once the time is up.
bool pollUntil(const std::function<bool()>& condition, double timeoutSeconds = patienceSeconds);

// The same as an assertion: its failure says what was awaited and for how long, e.g.
// ASSERT_TRUE(waitUntil("the game to end", [&] { return !game.running(); })).
::testing::AssertionResult waitUntil(const std::string& what, const std::function<bool()>& condition,
                                     double timeoutSeconds = patienceSeconds);

} // namespace GameSession
