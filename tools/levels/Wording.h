#pragma once

#include <string>

class Level;

// The level tool's words for what more than one command says (counts, a level's place, why a
// level is not proved, a level the file does not have), so that every command says them alike.

// "1 piece", "2 pieces": the word takes an "s" for any count but one.
std::string plural(long n, const char* word);

// "file:line: level n", where the level's block starts: how every line about one level begins.
std::string levelAt(const char* path, const Level& level);

// Why a search stopped before it knew: its time limit ran out (seconds), or its step budget.
std::string searchGaveUp(bool outOfTime, double seconds, long steps);
// The solver proved there is none: "not solvable", and its reason when it gives one.
std::string notSolvable(const std::string& reason);
// The game's own code would not play the solution the solver found.
std::string refusedSolution(const std::string& why);

// The run's own time limit (seconds) ran out before the search of `left` levels.
std::string runOutOfTime(double seconds, long left);

// A level number that is no block of the file (it has blocks of them).
std::string noSuchLevel(const char* path, long number, int blocks);
// A level number whose block the game leaves out.
std::string notPlayed(const char* path, long number);
