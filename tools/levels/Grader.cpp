/*
 * Measures a maze by running many searches over it and folds the results into one grade. grade
 * first finds the fewest pieces k, then repeats the search with one condition changed at a time:
 * no block limit, one piece more, a required square, no quarter turns, one template left out. The
 * searches draw on one time budget, and those that give up lower the report's exactness flags
 * instead of adding a claim. difficulty turns the finished report into a number, so it has to run
 * last.
 */
#include "Grader.h"

#include "LevelSearch.h"
#include "puzzle/Maze.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <set>

namespace {

// The filled squares of a set of pieces, as a key that tells sets apart.
std::vector<uint64_t> key(const std::vector<Solver::Piece>& pieces, int rows, int squares)
{
    // One bit per square, rounded up to whole words: 64 squares take one word, 65 take two.
    // Squares are numbered down the columns, so with 8 rows column 2, row 3 is bit 19. Neither the
    // order of the pieces nor the way they divide the squares shows in the key.
    std::vector<uint64_t> bits(static_cast<size_t>(squares + 63) / 64, 0);
    for (const Solver::Piece& p : pieces) {
        for (const PieceCatalog::Cell& c : p.cells) {
            const int i = c.column * rows + c.row;
            bits[static_cast<size_t>(i / 64)] |= uint64_t(1) << (i % 64);
        }
    }
    return bits;
}

} // namespace

int Grader::deadSquares(const MazeModel& maze)
{
    LevelSearch search(maze);
    // With all squares marked as filled, what is still not reached is cut off by the maze itself,
    // not by a lack of pieces.
    const std::vector<char> reach = search.solver.reached(std::vector<char>(maze.kinds.size(), 1));
    int dead = 0;
    for (size_t i = 0; i < maze.kinds.size(); ++i)
        dead += maze::isWallMask(maze.kinds[i]) && !reach[i];
    return dead;
}

Grader::Report Grader::grade(const MazeModel& maze) const
{
    // Every search of the level shares one clock.
    const auto started = std::chrono::steady_clock::now();
    // Hands a search the time that is left, so it must be called again right before each search,
    // also when main is reused. The floor of a millisecond is needed because 0 would mean no
    // limit: with 5 seconds allowed and 5.2 spent, the search gets 0.001.
    auto limit = [&](LevelSearch& search) {
        search.solver.nodeLimit = nodeLimit;
        if (timeLimit > 0) {
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            search.solver.timeLimit = std::max(timeLimit - spent, 1e-3);
        }
    };
    Report report;
    const int squares = maze.columns * maze.rows;
    for (int kind : maze.kinds)
        report.openSquares += maze::isWallMask(kind);
    report.deadSquares = deadSquares(maze);

    LevelSearch main(maze);
    limit(main);
    Solver::Solution solution;
    const Solver::Result result = main.solver.solve(solution);
    // Taken before main is used again, since the grade counts the nodes of this first search
    // alone.
    report.nodes = main.solver.nodes;
    if (result != Solver::Result::Solved) {
        report.gaveUp = result == Solver::Result::GaveUp;
        report.outOfTime = main.solver.outOfTime;
        return report;
    }
    report.solvable = true;
    const int k = static_cast<int>(solution.pieces.size());
    report.pieces = k;

    LevelSearch endless(maze);
    limit(endless);
    endless.solver.packing = false;
    Solver::Solution endlessSolution;
    const Solver::Result endlessResult = endless.solver.solve(endlessSolution);
    // Without an answer this falls back to k, so blockBinds stays false and nothing unproved is
    // claimed.
    report.piecesWithoutBlock = endlessResult == Solver::Result::Solved ? static_cast<int>(endlessSolution.pieces.size()) : k;
    report.complete = endlessResult != Solver::Result::GaveUp;
    report.blockBinds = report.piecesWithoutBlock < k;

    // Every fewest-piece set of squares, and which squares any of them fills.
    std::set<std::vector<uint64_t>> sets;
    std::vector<char> used(static_cast<size_t>(squares), 0);
    limit(main);
    // The walk goes on after the set of keys is full, because used must still learn of the squares
    // that later solutions fill; the decoy count relies on it.
    const Solver::Walk all = main.solver.each(k, [&](const std::vector<Solver::Piece>& pieces) {
        if (static_cast<long>(sets.size()) < solutionCap)
            sets.insert(key(pieces, maze.rows, squares));
        for (const Solver::Piece& p : pieces)
            for (const PieceCatalog::Cell& c : p.cells)
                used[static_cast<size_t>(c.column * maze.rows + c.row)] = 1;
        return true;
    });
    report.solutions = static_cast<long>(sets.size());
    // A count that stops right at the cap may have been cut off there, so it is not called exact.
    report.solutionsExact = all == Solver::Walk::all && report.solutions < solutionCap;

    // With one piece more: sets where taking away any one piece breaks the route.
    if (k + 1 <= maze.mostPieces()) {
        std::set<std::vector<uint64_t>> more;
        std::vector<char> filled(static_cast<size_t>(squares), 0);
        limit(main);
        const Solver::Walk plus = main.solver.each(k + 1, [&](const std::vector<Solver::Piece>& pieces) {
            if (static_cast<int>(pieces.size()) != k + 1)
                return true;
            std::fill(filled.begin(), filled.end(), 0);
            for (const Solver::Piece& p : pieces)
                for (const PieceCatalog::Cell& c : p.cells)
                    filled[static_cast<size_t>(c.column * maze.rows + c.row)] = 1;
            // Lifts one piece at a time and asks whether the route still joins. Its squares are
            // put back before the answer is used, so the next piece is tested against the full
            // set. One spare piece rules the set out, but the walk continues.
            for (const Solver::Piece& p : pieces) {
                for (const PieceCatalog::Cell& c : p.cells)
                    filled[static_cast<size_t>(c.column * maze.rows + c.row)] = 0;
                const bool spare = main.solver.joins(filled);
                for (const PieceCatalog::Cell& c : p.cells)
                    filled[static_cast<size_t>(c.column * maze.rows + c.row)] = 1;
                if (spare)
                    return true;
            }
            more.insert(key(pieces, maze.rows, squares));
            return static_cast<long>(more.size()) < solutionCap;
        });
        report.solutionsOneMore = static_cast<long>(more.size());
        report.solutionsOneMoreExact = plus == Solver::Walk::all;
    }

    // Decoys: what the enumeration left unfilled, asked square by square when it did not finish.
    for (int q = 0; q < squares; ++q) {
        // After a full walk an unfilled open square is a decoy outright. Otherwise a search with k
        // pieces must fill it: a solution clears the square, while giving up still counts it and
        // turns the total into an upper bound.
        if (!maze::isWallMask(maze.kinds[static_cast<size_t>(q)]) || used[static_cast<size_t>(q)])
            continue;
        if (all == Solver::Walk::all) {
            ++report.decoys;
            continue;
        }
        LevelSearch one(maze);
        limit(one);
        one.solver.required = q;
        const Solver::Result r = one.anyWith(k);
        report.decoys += r != Solver::Result::Solved;
        report.decoysExact = report.decoysExact && r != Solver::Result::GaveUp;
        report.complete = report.complete && r != Solver::Result::GaveUp;
    }

    LevelSearch unturned(maze, PieceCatalog::allTemplates, false);
    limit(unturned);
    // Only what a search proved is claimed: one cut short claims nothing.
    const Solver::Result flat = unturned.anyWith(k);
    report.turnsNeeded = flat == Solver::Result::Unsolvable;
    report.complete = report.complete && flat != Solver::Result::GaveUp;
    for (int t = 0; t < PieceCatalog::templates; ++t) {
        // Leaves out template t + 1 alone. If k pieces then provably cannot do it, that template
        // is in all the fewest-piece solutions.
        LevelSearch without(maze, PieceCatalog::allTemplates & ~(1 << t));
        limit(without);
        const Solver::Result r = without.anyWith(k);
        if (r == Solver::Result::Unsolvable)
            report.templatesInEvery |= 1 << t;
        report.complete = report.complete && r != Solver::Result::GaveUp;
    }
    report.grade = difficulty(report);
    return report;
}

// For example, 4 pieces, 10 ways, 1000 nodes and 8 decoys, with neither bonus: tightness is (2 -
// 1) / 4 = 0.25, so 4 x 1.25 + 3 + 1 - 1 gives grade 8. Counts below 1 are raised to 1 before
// log10, which has no finite value at 0.
int Grader::difficulty(const Report& r)
{
    if (!r.solvable)
        return 0;
    // Ways to win with the fewest pieces or one more, counted from 1 to 100: a level that can be
    // won one way only is tighter, and tightness weighs more the more pieces there are to lay.
    const long ways = std::max(1L, std::min(r.solutions + r.solutionsOneMore, 100L));
    const double tightness = (2 - std::log10(static_cast<double>(ways))) / 4;
    const double g = r.pieces * (1 + tightness) + std::log10(static_cast<double>(std::max(1L, r.nodes))) +
                     r.decoys / 8.0 + (r.blockBinds ? 2 : 0) + (r.turnsNeeded ? 1 : 0) - 1;
    // The floor of 1 keeps a solvable level apart from the 0 of an unsolvable one.
    return std::max(1, static_cast<int>(std::lround(g)));
}
