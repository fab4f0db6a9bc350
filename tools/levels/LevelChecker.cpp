#include "LevelChecker.h"

#include "BlockPacker.h"
#include "PieceCatalog.h"
#include "ScreenLayout.h"
#include "SolutionPrinter.h"
#include "SolutionReplay.h"
#include "Solver.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Square.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The line on which each level block starts (its columns value), found by following the file's
// layout the way the reader does. Empty when the file does not keep to it; the reader says why.
std::vector<int> blockLines(const char* path)
{
    std::vector<int> lines;
    std::ifstream in(path);
    if (!in)
        return lines;
    int line = 1;
    auto skipSpace = [&]() {
        while (in && std::isspace(in.peek())) {
            if (in.get() == '\n')
                ++line;
        }
    };
    float header[4];
    int count = 0;
    for (float& value : header) {
        skipSpace();
        in >> value;
    }
    skipSpace();
    in >> count;
    for (int level = 0; in && level < count; ++level) {
        int columns = 0;
        int rows = 0;
        skipSpace();
        lines.push_back(line);
        in >> columns;
        skipSpace();
        in >> rows;
        std::string text;
        std::getline(in, text);
        ++line;
        for (int r = 0; in && r < rows; ++r) {
            std::getline(in, text);
            ++line;
        }
    }
    if (!in && static_cast<int>(lines.size()) < count)
        lines.clear();
    return lines;
}

struct Model {
    std::vector<int> kinds;
    std::vector<int> placeWalls;
    int start;
    int end;
};

Model modelOf(const Level& level)
{
    Model m{{}, {}, -1, -1};
    for (int c = 0; c < level.columns; ++c) {
        for (int r = 0; r < level.rows; ++r) {
            const Square* square = level.squares[c][r];
            m.kinds.push_back(square->kind);
            m.placeWalls.push_back(square->effectiveWalls());
        }
    }
    m.start = static_cast<int>(level.startCell.x) * level.rows + static_cast<int>(level.startCell.y);
    m.end = static_cast<int>(level.endCell.x) * level.rows + static_cast<int>(level.endCell.y);
    return m;
}

// The solver for one level, with the block packer it leans on.
struct LevelSearch {
    LevelSearch(const PieceCatalog& catalog, const Level& level) : LevelSearch(catalog, level, modelOf(level)) {}
    LevelSearch(const PieceCatalog& catalog, const Level& level, const Model& model)
        : packer(catalog, level.matterGrid->columns, level.matterGrid->rows),
          solver(catalog, packer, level.columns, level.rows, model.kinds, model.placeWalls, model.start, model.end,
                 level.matterGrid->columns * level.matterGrid->rows / 4)
    {
    }
    BlockPacker packer;
    Solver solver; // careful: holds a reference to packer, so it comes after it
};

bool hasStartAndEnd(const Level& level)
{
    auto inside = [&](const Vec2& cell) {
        return cell.x >= 0 && cell.y >= 0 && cell.x < level.columns && cell.y < level.rows;
    };
    return inside(level.startCell) && inside(level.endCell);
}

} // namespace

LevelChecker::LevelChecker(std::FILE* out) : out(out) {}

LevelSet* LevelChecker::read(const char* path)
{
    // The reader reports bad input on standard output; catch those lines to count them as errors
    // and pass them on unchanged.
    std::fflush(stdout);
    std::cout.flush();
    std::FILE* caught = std::tmpfile();
    const int saved = caught ? dup(1) : -1;
    if (saved >= 0)
        dup2(fileno(caught), 1);
    LevelSet* set = new LevelSet(path);
    std::fflush(stdout);
    std::cout.flush();
    if (saved >= 0) {
        dup2(saved, 1);
        close(saved);
        std::rewind(caught);
        char line[1024];
        while (std::fgets(line, sizeof line, caught)) {
            std::fputs(line, out);
            if (std::strchr(line, '\n'))
                ++errors;
        }
    }
    if (caught)
        std::fclose(caught);
    return set;
}

int LevelChecker::check(const char* path)
{
    errors = 0;
    warnings = 0;
    std::ifstream probe(path);
    if (!probe) {
        std::fprintf(out, "%s: cannot open the file\n", path);
        errors = 1;
        return 1;
    }
    probe.close();
    const std::vector<int> lines = blockLines(path);
    LevelSet* set = read(path);
    auto where = [&](int index) {
        std::string text = path;
        if (index < static_cast<int>(lines.size()))
            text += ":" + std::to_string(lines[static_cast<size_t>(index)]);
        return text + ": level " + std::to_string(index + 1);
    };

    PieceCatalog catalog;
    for (int i = 0; i < set->count(); ++i) {
        Level& level = *set->levels[static_cast<size_t>(i)];
        const std::string at = where(i);
        const ScreenLayout screen(set->mazeCentre, set->mazeSize, level.columns, level.rows,
                                  level.matterGrid->position, level.matterGrid->cellSize,
                                  level.matterGrid->columns, level.matterGrid->rows);
        for (const std::string& problem : screen.problems()) {
            std::fprintf(out, "%s: error: %s\n", at.c_str(), problem.c_str());
            ++errors;
        }
        int starts = 0;
        int ends = 0;
        for (int c = 0; c < level.columns; ++c) {
            for (int r = 0; r < level.rows; ++r) {
                const Square& here = *level.squares[c][r];
                starts += here.kind == Square::start;
                ends += here.kind == Square::end;
                // Closed squares show no walls of their own, so only open neighbours can disagree.
                if (here.kind == Square::closed)
                    continue;
                if (c + 1 < level.columns && level.squares[c + 1][r]->kind != Square::closed) {
                    const bool mine = here.effectiveWalls() & 1;
                    const bool theirs = level.squares[c + 1][r]->effectiveWalls() & 4;
                    if (mine != theirs) {
                        std::fprintf(out, "%s: warning: the wall between squares (%d,%d) and (%d,%d) is marked on the %s side only\n",
                                     at.c_str(), c, r, c + 1, r, mine ? "left" : "right");
                        ++warnings;
                    }
                }
                if (r + 1 < level.rows && level.squares[c][r + 1]->kind != Square::closed) {
                    const bool mine = here.effectiveWalls() & 8;
                    const bool theirs = level.squares[c][r + 1]->effectiveWalls() & 2;
                    if (mine != theirs) {
                        std::fprintf(out, "%s: warning: the wall between squares (%d,%d) and (%d,%d) is marked on the %s side only\n",
                                     at.c_str(), c, r, c, r + 1, mine ? "upper" : "lower");
                        ++warnings;
                    }
                }
            }
        }
        if (starts > 1 || ends > 1) {
            std::fprintf(out, "%s: warning: %d start and %d end squares; the last of each counts\n", at.c_str(), starts, ends);
            ++warnings;
        }
        if (!hasStartAndEnd(level)) {
            std::fprintf(out, "%s: error: the level needs one start square S and one end square E\n", at.c_str());
            ++errors;
            continue;
        }

        LevelSearch search(catalog, level);
        Solver& solver = search.solver;
        Solver::Solution solution;
        const Solver::Result result = solver.solve(solution);
        if (result == Solver::Result::GaveUp) {
            std::fprintf(out, "%s: error: the search gave up after %ld steps; simplify the level\n", at.c_str(), solver.nodes);
            ++errors;
        } else if (result == Solver::Result::Unsolvable) {
            std::fprintf(out, "%s: error: not solvable: %s\n", at.c_str(), solver.reason());
            ++errors;
        } else {
            std::string why;
            if (!SolutionReplay::play(level, solution, why)) {
                std::fprintf(out, "%s: error: the game refused the solution found (%s)\n", at.c_str(), why.c_str());
                ++errors;
            } else {
                std::fprintf(out, "%s: %d x %d, solvable with %zu piece%s\n", at.c_str(), level.columns, level.rows,
                             solution.pieces.size(), solution.pieces.size() == 1 ? "" : "s");
            }
        }
    }
    std::fprintf(out, "%s: %d level%s, %d error%s, %d warning%s\n", path, set->count(), set->count() == 1 ? "" : "s",
                 errors, errors == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
    delete set;
    return errors == 0 ? 0 : 1;
}

int LevelChecker::solve(const char* path, int levelNumber)
{
    errors = 0;
    warnings = 0;
    std::ifstream probe(path);
    if (!probe) {
        std::fprintf(out, "%s: cannot open the file\n", path);
        return 1;
    }
    probe.close();
    LevelSet* set = read(path);
    if (levelNumber < 1 || levelNumber > set->count()) {
        std::fprintf(out, "%s: there is no level %d (the file has %d)\n", path, levelNumber, set->count());
        delete set;
        return 2;
    }
    Level& level = *set->levels[static_cast<size_t>(levelNumber - 1)];
    int status = 1;
    if (!hasStartAndEnd(level)) {
        std::fprintf(out, "%s: level %d needs one start square S and one end square E\n", path, levelNumber);
    } else {
        PieceCatalog catalog;
        LevelSearch search(catalog, level);
        Solver& solver = search.solver;
        Solver::Solution solution;
        const Solver::Result result = solver.solve(solution);
        std::string why;
        if (result != Solver::Result::Solved) {
            std::fprintf(out, "%s: level %d is not solvable: %s\n", path, levelNumber,
                         result == Solver::Result::GaveUp ? "the search gave up" : solver.reason());
        } else if (!SolutionReplay::play(level, solution, why)) {
            std::fprintf(out, "%s: level %d: the game refused the solution found (%s)\n", path, levelNumber, why.c_str());
        } else {
            std::fprintf(out, "level %d, %d x %d: %zu piece%s\n\n%s", levelNumber, level.columns, level.rows,
                         solution.pieces.size(), solution.pieces.size() == 1 ? "" : "s",
                         SolutionPrinter::print(level, solution).c_str());
            status = 0;
        }
    }
    delete set;
    return status;
}
