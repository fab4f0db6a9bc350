#pragma once

#include <cstdio>
#include <istream>
#include <memory>
#include <string>

class DiagnosticList;
class Level;
class LevelSet;

// The two commands of the level tool over one level file: `check` reports every problem of every
// level, `solve` shows how one level is solved.
class LevelChecker {
public:
    // Every report goes to out, the reader's complaints first, as the game words them; a level
    // number the file does not have goes to wrongLevel, as the other command line errors do.
    explicit LevelChecker(std::FILE* out, std::FILE* wrongLevel = stderr);
    // The reports are kept as lines in kept instead, for a caller that shows them only when it must.
    explicit LevelChecker(std::string& kept);

    // Exit status: 0 when every level is well formed and solvable, 1 otherwise; the counts are in
    // levels, errors and warnings.
    int check(const char* path);
    // The same for levels in a stream; name is how the reports call it.
    int check(std::istream& in, const char* name);
    // levelNumber counts the file's level blocks from 1, as check names them. Exit status: 0 when a
    // solution was printed, 1 when the level has none or the file is bad, 2 when there is no such level.
    int solve(const char* path, long levelNumber);

    // Of the last command.
    int levels = 0;
    int errors = 0;
    int warnings = 0;
    // Seconds the search may take for one level before it gives up, and a whole check in all
    // (0: no bound); levels that come after the run's time are checked but not searched.
    double timeLimit = defaultTimeLimit;
    static constexpr double defaultTimeLimit = 5;
    double totalTimeLimit = defaultTotalTimeLimit;
    static constexpr double defaultTotalTimeLimit = 120;

    // Reads the file once through the game's reader and prints its complaints, counted as errors.
    // Null (owned by the caller otherwise) when the file cannot be opened.
    LevelSet* read(const char* path);
    LevelSet* read(std::istream& in, const char* name);

private:
    int check(std::unique_ptr<LevelSet> set, const char* path);
    // Says what reading the set found and counts it; returns the set, for the caller to own.
    LevelSet* adopt(LevelSet* set, const DiagnosticList& diagnostics, const char* name);
    // One level's lines: its layout, its walls, its start and end, and whether it is proved.
    // searchLimit: seconds for its search; below 0, it is not searched.
    void checkLevel(const char* path, Level& level, const LevelSet& set, double searchLimit);
    void checkLayout(const std::string& at, const Level& level, const LevelSet& set);
    // Warns of each wall that one of its two squares records and the other does not.
    void checkWalls(const std::string& at, const Level& level);
    void checkEnds(const std::string& at, const Level& level);
    // The level's block by its number in the file; null, said, when there is none or the game
    // leaves it out (status says which).
    Level* find(LevelSet& set, const char* path, long levelNumber, int& status);

    void write(const std::string& text);
    void say(const std::string& line); // with its line end
    void error(const std::string& at, const std::string& what);
    void warning(const std::string& at, const std::string& what);
    // Says an error's or a warning's line while fewer than the reader's most have been said.
    void complain(const std::string& line);

    std::FILE* out;             // not owned; stays open while the checker is used; null: kept
    std::FILE* wrongLevel;      // not owned, likewise
    std::string* kept = nullptr; // not owned
    int complaintsMade = 0;      // of the last command, said or not
};
