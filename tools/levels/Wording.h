#pragma once

#include <string>

// The level tool's words for counts and for a search cut short, so that every command says them
// alike.

// "1 piece", "2 pieces": the word takes an "s" for any count but one.
std::string plural(long n, const char* word);

// Why a search stopped before it knew: its time limit ran out (seconds), or its step budget.
std::string searchGaveUp(bool outOfTime, double seconds, long steps);
