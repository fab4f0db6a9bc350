/*
 * Reads a level file with the game's own reader and either judges the levels the game would play
 * or prints one level's solution. Both commands start with read, which prints the reader's
 * complaints and adds them to errors. For each level searched, a fresh LevelSearch works on a
 * MazeModel of it, and a solution found counts only after SolutionReplay has played it on the real
 * Level. The errors and warnings counters are shared by the steps of a command and reset at its
 * start; warnings never change an exit status.
 */
#include "LevelChecker.h"

#include "LevelSearch.h"
#include "MazeModel.h"
#include "PieceCatalog.h"
#include "ScreenLayout.h"
#include "SolutionPrinter.h"
#include "SolutionReplay.h"
#include "Solver.h"
#include "Wording.h"
#include "puzzle/DiagnosticList.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/Maze.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Square.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

LevelChecker::LevelChecker(std::FILE* out) : out(out) {}

LevelSet* LevelChecker::read(const char* path)
{
    // The file is opened and read once, so a pipe serves as well as a file.
    std::ifstream in(path);
    if (!in) {
        std::fprintf(out, "%s: cannot open the file (%s)\n", path, std::strerror(errno));
        ++errors;
        return nullptr;
    }
    return read(in, path);
}

LevelSet* LevelChecker::read(std::istream& in, const char* name)
{
    DiagnosticList diagnostics;
    // The set is handed out as a raw pointer that the caller must delete; check and solve wrap it
    // in a unique_ptr at once.
    LevelSet* set = new LevelSet(in, name, diagnostics);
    for (const Diagnostic& diagnostic : diagnostics.items)
        std::fprintf(out, "%s\n", diagnosticLine(name, diagnostic).c_str());
    // Added, not assigned: read does not reset the counters, so the commands do that before
    // calling it.
    errors += set->complaints;
    return set;
}

void LevelChecker::checkWalls(const std::string& at, const Level& level)
{
    for (int c = 0; c < level.columns; ++c) {
        for (int r = 0; r < level.rows; ++r) {
            const int kind = level.squares[c][r]->kind;
            // Closed squares show no walls of their own, so only open neighbours can disagree.
            if (kind == maze::closed)
                continue;
            for (const maze::Step& step : maze::neighbours) {
                // Each pair once, from the square on its left or above it.
                if (step.columns < 0 || step.rows < 0)
                    continue;
                const int nc = c + step.columns;
                const int nr = r + step.rows;
                // The bounds are tested before the neighbour's kind is looked up, since
                // squares[nc][nr] would otherwise be read past the last column or row.
                if (nc >= level.columns || nr >= level.rows || level.squares[nc][nr]->kind == maze::closed)
                    continue;
                // The two squares record the same wall under different bits, so each masked result
                // becomes a bool before they are compared.
                const bool mine = maze::wallsThatStopPlacing(kind) & step.wall;
                const bool theirs = maze::wallsThatStopPlacing(level.squares[nc][nr]->kind) & step.facingWall;
                if (mine == theirs)
                    continue;
                // A step across means this square is the left one, a step down means it is the
                // upper one. If only (3,1) marks the wall between (2,1) and (3,1), mine is false
                // and the report says right.
                const char* side = step.columns ? (mine ? "left" : "right") : (mine ? "upper" : "lower");
                std::fprintf(out, "%s: warning: the wall between squares (%d,%d) and (%d,%d) is marked on the %s side only\n",
                             at.c_str(), c, r, nc, nr, side);
                ++warnings;
            }
        }
    }
}

std::string LevelChecker::where(const char* path, const Level& level)
{
    return std::string(path) + ":" + std::to_string(level.blockLine) + ": level " + std::to_string(level.blockNumber);
}

int LevelChecker::check(const char* path)
{
    // The reset must come before read, or the reader's complaints would be wiped from the count.
    errors = 0;
    warnings = 0;
    return check(std::unique_ptr<LevelSet>(read(path)), path);
}

int LevelChecker::check(std::istream& in, const char* name)
{
    errors = 0;
    warnings = 0;
    return check(std::unique_ptr<LevelSet>(read(in, name)), name);
}

int LevelChecker::check(std::unique_ptr<LevelSet> set, const char* path)
{
    // The set is null only when the file could not be opened. read has already reported and
    // counted that, so no summary line follows.
    if (!set)
        return 1;

    for (Level* level : set->levels) {
        const std::string at = where(path, *level);
        // The block's place and size come from the built matterGrid, while the maze's centre and
        // size are shared by the whole set.
        const ScreenLayout screen(set->mazeCentre, set->mazeSize, level->columns, level->rows,
                                  level->matterGrid->position, level->matterGrid->cellSize,
                                  level->matterGrid->columns, level->matterGrid->rows);
        for (const std::string& problem : screen.problems()) {
            std::fprintf(out, "%s: error: %s\n", at.c_str(), problem.c_str());
            ++errors;
        }
        checkWalls(at, *level);
        int starts = 0;
        int ends = 0;
        for (const auto& column : level->squares) {
            for (const Square* square : column) {
                // Each comparison adds 1 or 0, so the sums count the squares of each kind.
                starts += square->kind == maze::start;
                ends += square->kind == maze::end;
            }
        }
        if (starts > 1 || ends > 1) {
            std::fprintf(out, "%s: warning: %d start and %d end squares; the last of each counts\n", at.c_str(), starts, ends);
            ++warnings;
        }

        LevelSearch search(MazeModel::of(*level));
        Solver& solver = search.solver;
        // The limit applies to each level separately: with the default of 5 seconds, ten hard
        // levels may take about 50 seconds.
        solver.timeLimit = timeLimit;
        Solver::Solution solution;
        const Solver::Result result = solver.solve(solution);
        if (result == Solver::Result::GaveUp) {
            std::fprintf(out, "%s: error: %s\n", at.c_str(), gaveUp(solver).c_str());
            ++errors;
        } else if (result == Solver::Result::Unsolvable) {
            std::fprintf(out, "%s: error: not solvable: %s\n", at.c_str(), solver.reason());
            ++errors;
        } else {
            std::string why;
            // The replay turns templates, cuts the block and lays matter on this very level, so it
            // comes after the steps that need the level as it was read.
            if (!SolutionReplay::play(*level, solution, why)) {
                std::fprintf(out, "%s: error: the game refused the solution found (%s)\n", at.c_str(), why.c_str());
                ++errors;
            } else {
                std::fprintf(out, "%s: %d x %d, solvable with %s\n", at.c_str(), level->columns, level->rows,
                             plural(static_cast<long>(solution.pieces.size()), "piece").c_str());
            }
        }
    }
    if (set->count() == 0) {
        std::fprintf(out, "%s: error: no level to play; the game would go straight to its end screen\n", path);
        ++errors;
    }
    std::fprintf(out, "%s: %s, %s, %s\n", path, plural(set->count(), "level").c_str(), plural(errors, "error").c_str(),
                 plural(warnings, "warning").c_str());
    return errors == 0 ? 0 : 1;
}

std::string LevelChecker::gaveUp(const Solver& solver) const
{
    // timeLimit is the same value that was given to the solver before its search, so the message
    // names the limit that applied.
    return searchGaveUp(solver.outOfTime, timeLimit, solver.nodes);
}

int LevelChecker::solve(const char* path, long levelNumber)
{
    errors = 0;
    warnings = 0;
    std::unique_ptr<LevelSet> set(read(path));
    if (!set)
        return 1;
    // Numbers count level blocks, including those that gave no playable level, so the range is
    // tested against blockCount and not against the size of levels.
    if (levelNumber < 1 || levelNumber > set->blockCount) {
        if (set->blockCount == 0)
            std::fprintf(out, "%s: there is no level %ld: the file has none\n", path, levelNumber);
        else
            std::fprintf(out, "%s: there is no level %ld: the file has levels 1 to %d\n", path, levelNumber,
                         set->blockCount);
        return 2;
    }
    Level* found = nullptr;
    for (Level* level : set->levels)
        if (level->blockNumber == levelNumber)
            found = level;
    // The block exists but no level in the set carries its number, hence status 1 and not 2; read
    // has already printed the complaints.
    if (!found) {
        std::fprintf(out, "%s: level %ld is not one the game plays; see the lines above\n", path, levelNumber);
        return 1;
    }
    Level& level = *found;
    LevelSearch search(MazeModel::of(level));
    Solver& solver = search.solver;
    solver.timeLimit = timeLimit;
    Solver::Solution solution;
    const Solver::Result result = solver.solve(solution);
    std::string why;
    if (result == Solver::Result::GaveUp) {
        std::fprintf(out, "%s: level %ld: %s\n", path, levelNumber, gaveUp(solver).c_str());
        return 1;
    }
    if (result != Solver::Result::Solved) {
        std::fprintf(out, "%s: level %ld is not solvable: %s\n", path, levelNumber, solver.reason());
        return 1;
    }
    // The solution is printed only once the game's own rules have accepted it, so a refused one
    // leaves just the refusal message.
    if (!SolutionReplay::play(level, solution, why)) {
        std::fprintf(out, "%s: level %ld: the game refused the solution found (%s)\n", path, levelNumber, why.c_str());
        return 1;
    }
    std::fprintf(out, "level %ld, %d x %d: %s\n\n%s", levelNumber, level.columns, level.rows,
                 plural(static_cast<long>(solution.pieces.size()), "piece").c_str(),
                 SolutionPrinter::print(level, solution).c_str());
    // Complaints about other blocks stay in errors but do not affect this status.
    return 0;
}
