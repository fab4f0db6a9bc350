#pragma once

#include <string>
#include <vector>

// Some of a level file's levels by their numbers, written as runs: "5,13-32" is level 5 and levels
// 13 to 32; "12-" is level 12 and every level after it. How a launcher tells the game which levels
// to play (ORVANDEL_LEVELS), so that a player goes on from one unsolved level to the next.
class LevelList {
public:
    // Every level.
    LevelList() = default;

    // False, and the list unchanged, unless text is runs of whole numbers from 1, each run up from
    // the one before it, with at most the last one open.
    bool parse(const std::string& text);

    bool contains(int level) const;
    // The lowest level in the list.
    int first() const;
    // Written as parse reads it; empty for every level.
    std::string text() const;

    // The list of the given levels, in any order and repeated or not.
    static LevelList of(std::vector<int> levels);
    // Level `first` and every level after it.
    static LevelList from(int first);

private:
    struct Run {
        int from;
        int to; // 0: open, to the last level
    };
    std::vector<Run> runs_; // ascending, apart; empty: every level
};
