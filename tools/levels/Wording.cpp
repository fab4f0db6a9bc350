/*
 * Joins counts and fixed words into message text; searchGaveUp gets its step count through plural.
 */
#include "Wording.h"

#include <cstdio>

std::string plural(long n, const char* word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string searchGaveUp(bool outOfTime, double seconds, long steps)
{
    if (outOfTime) {
        char limit[32];
        // %g drops trailing zeros: 60.0 reads 60, where std::to_string would give 60.000000.
        std::snprintf(limit, sizeof limit, "%g", seconds);
        return "the search gave up after " + std::string(limit) + " s (" + plural(steps, "step") +
               "); simplify the level, or give it more time with --time-limit";
    }
    return "the search gave up after " + plural(steps, "step") + "; simplify the level";
}
