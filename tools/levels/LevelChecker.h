#pragma once

#include <cstdio>

class Level;
class LevelSet;

// The two commands of the level tool over one level file: `check` reports every problem of every
// level, `solve` shows how one level is solved.
class LevelChecker {
public:
    // Reports go to out; the reader's own diagnostics go to standard output as in the game.
    explicit LevelChecker(std::FILE* out);

    // Exit status: 0 when every level is well formed and solvable, 1 otherwise.
    int check(const char* path);
    // levelNumber counts from 1. Exit status: 0 when a solution was printed, 1 when the level has
    // none or the file is bad, 2 when there is no such level.
    int solve(const char* path, int levelNumber);

    int errors = 0;   // of the last command
    int warnings = 0; // of the last command

private:
    LevelSet* read(const char* path);

    std::FILE* out; // not owned; stays open while the checker is used
};
