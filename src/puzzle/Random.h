#pragma once

// The matter cells' phases come from here: integers 0 to 32767, the same sequence on every run
// (never seeded). The C library's rand on Linux has another range, so the game has its own.
class Random {
public:
    static int next();
    static constexpr int max = 32767;

    // Back to the start of the sequence (tests only; the game never calls it).
    static void restart();
};
