#include "Grader.h"

#include "MazeSearch.h"
#include "puzzle/Square.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace {

// The filled squares of a set of pieces, as a key that tells sets apart.
std::vector<uint64_t> key(const std::vector<Solver::Piece>& pieces, int rows, int squares)
{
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
    std::vector<char> reached(maze.kinds.size(), 0);
    std::vector<int> todo{maze.start};
    reached[static_cast<size_t>(maze.start)] = 1;
    while (!todo.empty()) {
        const int u = todo.back();
        todo.pop_back();
        const int kind = maze.kinds[static_cast<size_t>(u)];
        // The path stops at a closed square and at the end.
        if (kind == Square::closed || u == maze.end)
            continue;
        const int m = kind < Square::closed ? kind : 10;
        const int c = u / maze.rows;
        const int r = u % maze.rows;
        const int next[4] = {c > 0 && !(m & 4) ? u - maze.rows : -1, c + 1 < maze.columns && !(m & 1) ? u + maze.rows : -1,
                             r > 0 && !(m & 2) ? u - 1 : -1, r + 1 < maze.rows && !(m & 8) ? u + 1 : -1};
        for (int v : next) {
            if (v >= 0 && !reached[static_cast<size_t>(v)]) {
                reached[static_cast<size_t>(v)] = 1;
                todo.push_back(v);
            }
        }
    }
    int dead = 0;
    for (size_t i = 0; i < maze.kinds.size(); ++i)
        dead += maze.kinds[i] < Square::closed && !reached[i];
    return dead;
}

Grader::Report Grader::grade(const MazeModel& maze) const
{
    Report report;
    const int squares = maze.columns * maze.rows;
    for (int kind : maze.kinds)
        report.openSquares += kind < Square::closed;
    report.deadSquares = deadSquares(maze);

    MazeSearch main(maze);
    main.solver.nodeLimit = nodeLimit;
    Solver::Solution solution;
    const Solver::Result result = main.solver.solve(solution);
    report.nodes = main.solver.nodes;
    if (result != Solver::Result::Solved) {
        report.gaveUp = result == Solver::Result::GaveUp;
        return report;
    }
    report.solvable = true;
    const int k = static_cast<int>(solution.pieces.size());
    report.pieces = k;

    MazeSearch endless(maze);
    endless.solver.nodeLimit = nodeLimit;
    endless.solver.packing = false;
    Solver::Solution endlessSolution;
    report.piecesWithoutBlock = endless.solver.solve(endlessSolution) == Solver::Result::Solved
                                    ? static_cast<int>(endlessSolution.pieces.size())
                                    : k;
    report.blockBinds = report.piecesWithoutBlock < k;

    // Every fewest-piece set of squares, and which squares any of them fills.
    std::set<std::vector<uint64_t>> sets;
    std::vector<char> used(static_cast<size_t>(squares), 0);
    const Solver::Walk all = main.solver.each(k, [&](const std::vector<Solver::Piece>& pieces) {
        if (static_cast<long>(sets.size()) < solutionCap)
            sets.insert(key(pieces, maze.rows, squares));
        for (const Solver::Piece& p : pieces)
            for (const PieceCatalog::Cell& c : p.cells)
                used[static_cast<size_t>(c.column * maze.rows + c.row)] = 1;
        return true;
    });
    report.solutions = static_cast<long>(sets.size());
    report.solutionsExact = all == Solver::Walk::all && report.solutions < solutionCap;

    // With one piece more: sets where taking away any one piece breaks the route.
    if (k + 1 <= maze.mostPieces()) {
        std::set<std::vector<uint64_t>> more;
        std::vector<char> filled(static_cast<size_t>(squares), 0);
        const Solver::Walk plus = main.solver.each(k + 1, [&](const std::vector<Solver::Piece>& pieces) {
            if (static_cast<int>(pieces.size()) != k + 1)
                return true;
            std::fill(filled.begin(), filled.end(), 0);
            for (const Solver::Piece& p : pieces)
                for (const PieceCatalog::Cell& c : p.cells)
                    filled[static_cast<size_t>(c.column * maze.rows + c.row)] = 1;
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
        if (maze.kinds[static_cast<size_t>(q)] >= Square::closed || used[static_cast<size_t>(q)])
            continue;
        if (all == Solver::Walk::all) {
            ++report.decoys;
            continue;
        }
        MazeSearch one(maze);
        one.solver.nodeLimit = nodeLimit;
        one.solver.required = q;
        const Solver::Result r = one.anyWith(k);
        report.decoys += r != Solver::Result::Solved;
        report.decoysExact = report.decoysExact && r != Solver::Result::GaveUp;
    }

    MazeSearch unturned(maze, PieceCatalog::allTemplates, false);
    unturned.solver.nodeLimit = nodeLimit;
    report.turnsNeeded = unturned.anyWith(k) != Solver::Result::Solved;
    for (int t = 0; t < PieceCatalog::templates; ++t) {
        MazeSearch without(maze, PieceCatalog::allTemplates & ~(1 << t));
        without.solver.nodeLimit = nodeLimit;
        if (without.anyWith(k) != Solver::Result::Solved)
            report.templatesInEvery |= 1 << t;
    }
    report.grade = difficulty(report);
    return report;
}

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
    return std::max(1, static_cast<int>(std::lround(g)));
}
