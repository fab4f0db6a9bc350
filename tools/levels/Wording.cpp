/*
 * Builds the shared messages as plain strings. Nothing here prints or adds a line feed, so the
 * caller chooses the stream and ends the line. Counts in the messages about time go through
 * plural, which keeps number and noun in step.
 */
#include "Wording.h"

#include "puzzle/Level.h"

#include <cstdio>

std::string plural(long n, const char* word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string levelAt(const char* path, const Level& level)
{
    return std::string(path) + ":" + std::to_string(level.blockLine) + ": level " + std::to_string(level.blockNumber);
}

std::string searchGaveUp(bool outOfTime, double seconds, long steps)
{
    if (outOfTime) {
        char limit[32];
        // %g drops trailing zeros: 60 reads "60" and 0.5 reads "0.5", where std::to_string would
        // give "60.000000".
        std::snprintf(limit, sizeof limit, "%g", seconds);
        return "the search gave up after " + std::string(limit) + " s (" + plural(steps, "step") +
               "); simplify the level, or give it more time with --time-limit";
    }
    return "the search gave up after " + plural(steps, "step") + "; simplify the level";
}

std::string runOutOfTime(double seconds, long left)
{
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", seconds);
    // The verb follows the count too: "1 level was not searched", "3 levels were not searched".
    return "the run's time ran out after " + std::string(limit) + " s; " + plural(left, "level") +
           (left == 1 ? " was" : " were") + " not searched; give the run more time with --total-time-limit";
}

std::string notSolvable(const std::string& reason)
{
    return reason.empty() ? "not solvable" : "not solvable: " + reason;
}

std::string refusedSolution(const std::string& why)
{
    return "the game refused the solution found (" + why + ")";
}

std::string noSuchLevel(const char* path, long number, int blocks)
{
    // With blocks at 0, 1 and 5 the line ends "the file has none", "only level 1" and "levels 1 to
    // 5".
    const std::string has = blocks == 0 ? "none" : blocks == 1 ? "only level 1" : "levels 1 to " + std::to_string(blocks);
    return std::string(path) + ": there is no level " + std::to_string(number) + ": the file has " + has;
}

std::string notPlayed(const char* path, long number)
{
    return std::string(path) + ": level " + std::to_string(number) + " is not one the game plays; see the lines above";
}
