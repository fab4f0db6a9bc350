#pragma once

#include <cstdio>
#include <istream>
#include <memory>
#include <string>

class Level;
class LevelSet;
class Solver;

// The two commands of the level tool over one level file: `check` reports every problem of every
// level, `solve` shows how one level is solved.
class LevelChecker {
public:
    // Every report goes to out, the reader's complaints first, as the game words them.
    explicit LevelChecker(std::FILE* out);

    // Exit status: 0 when every level is well formed and solvable, 1 otherwise.
    int check(const char* path);
    // The same for levels in a stream; name is how the reports call it.
    int check(std::istream& in, const char* name);
    // levelNumber counts the file's level blocks from 1, as check names them. Exit status: 0 when a
    // solution was printed, 1 when the level has none or the file is bad, 2 when there is no such level.
    int solve(const char* path, long levelNumber);

    int errors = 0;   // of the last command
    int warnings = 0; // of the last command
    // Seconds the search may take for one level before it gives up.
    double timeLimit = defaultTimeLimit;
    static constexpr double defaultTimeLimit = 5;

    // Reads the file once through the game's reader and prints its complaints, counted as errors.
    // Null (owned by the caller otherwise) when the file cannot be opened.
    LevelSet* read(const char* path);
    LevelSet* read(std::istream& in, const char* name);

private:
    int check(std::unique_ptr<LevelSet> set, const char* path);
    // Warns of each wall that one of its two squares records and the other does not.
    void checkWalls(const std::string& at, const Level& level);
    // "file:line: level n", where the level's block starts.
    static std::string where(const char* path, const Level& level);
    // Why the solver gave up, for the author.
    std::string gaveUp(const Solver& solver) const;

    std::FILE* out; // not owned; stays open while the checker is used
};
