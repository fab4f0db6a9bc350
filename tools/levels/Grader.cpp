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
    const std::vector<char> reach = search.solver.reached(std::vector<char>(maze.kinds.size(), 1));
    int dead = 0;
    for (size_t i = 0; i < maze.kinds.size(); ++i)
        dead += maze::isWallMask(maze.kinds[i]) && !reach[i];
    return dead;
}

namespace {

// One grading of one level: its measures so far and the clock every search shares.
class Grading {
public:
    Grading(const Grader& grader, const MazeModel& maze)
        : grader(grader), maze(maze), squares(maze.columns * maze.rows), used(static_cast<size_t>(squares), 0),
          started(std::chrono::steady_clock::now()), main(maze)
    {
    }

    void measureSquares();
    // False when there is no solution (or the search gave up): nothing else is then measured.
    bool findFewest();
    void tryWithoutBlock();
    void countSolutions();
    void countWithOneMore();
    void countDecoys();
    void tryUnturned();
    void findTemplatesInEvery();

    Grader::Report report;

private:
    // Each search gets the grader's node limit and what is left of its time.
    void limit(LevelSearch& search) const;
    void markCells(const Solver::Piece& piece, std::vector<char>& marks, char mark) const;
    void markCells(const std::vector<Solver::Piece>& pieces, std::vector<char>& marks, char mark) const;
    // What a search cut short leaves unproved.
    void proved(Solver::Result result) { report.complete = report.complete && result != Solver::Result::GaveUp; }

    const Grader& grader;
    const MazeModel& maze;
    const int squares;
    int fewest = 0;
    std::vector<char> used;                         // squares some fewest-piece solution fills
    Solver::Walk everySolution = Solver::Walk::all; // how the walk of them ended
    const std::chrono::steady_clock::time_point started;
    LevelSearch main; // the fewest pieces, then every solution with them and with one more
};

void Grading::limit(LevelSearch& search) const
{
    search.solver.nodeLimit = grader.nodeLimit;
    if (grader.timeLimit > 0) {
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        search.solver.timeLimit = std::max(grader.timeLimit - spent, 1e-3);
    }
}

void Grading::markCells(const Solver::Piece& piece, std::vector<char>& marks, char mark) const
{
    for (const PieceCatalog::Cell& c : piece.cells)
        marks[static_cast<size_t>(c.column * maze.rows + c.row)] = mark;
}

void Grading::markCells(const std::vector<Solver::Piece>& pieces, std::vector<char>& marks, char mark) const
{
    for (const Solver::Piece& p : pieces)
        markCells(p, marks, mark);
}

void Grading::measureSquares()
{
    for (int kind : maze.kinds)
        report.openSquares += maze::isWallMask(kind);
    report.deadSquares = Grader::deadSquares(maze);
}

bool Grading::findFewest()
{
    limit(main);
    Solver::Solution solution;
    const Solver::Result result = main.solver.solve(solution);
    report.nodes = main.solver.nodes;
    if (result != Solver::Result::Solved) {
        report.gaveUp = result == Solver::Result::GaveUp;
        report.outOfTime = main.solver.outOfTime;
        if (!report.gaveUp)
            report.unsolvable = main.solver.reason();
        return false;
    }
    report.solvable = true;
    fewest = static_cast<int>(solution.pieces.size());
    report.pieces = fewest;
    return true;
}

void Grading::tryWithoutBlock()
{
    LevelSearch endless(maze);
    limit(endless);
    endless.solver.packing = false;
    Solver::Solution endlessSolution;
    const Solver::Result endlessResult = endless.solver.solve(endlessSolution);
    report.piecesWithoutBlock =
        endlessResult == Solver::Result::Solved ? static_cast<int>(endlessSolution.pieces.size()) : fewest;
    report.complete = endlessResult != Solver::Result::GaveUp;
    report.blockBinds = report.piecesWithoutBlock < fewest;
}

void Grading::countSolutions()
{
    // Every fewest-piece set of squares, and which squares any of them fills.
    std::set<std::vector<uint64_t>> sets;
    limit(main);
    everySolution = main.solver.each(fewest, [&](const std::vector<Solver::Piece>& pieces) {
        if (static_cast<long>(sets.size()) < grader.solutionCap)
            sets.insert(key(pieces, maze.rows, squares));
        markCells(pieces, used, 1);
        return true;
    });
    report.solutions = static_cast<long>(sets.size());
    report.solutionsExact = everySolution == Solver::Walk::all && report.solutions < grader.solutionCap;
}

void Grading::countWithOneMore()
{
    // Sets where taking away any one piece breaks the route.
    if (fewest + 1 > maze.mostPieces())
        return;
    std::set<std::vector<uint64_t>> more;
    std::vector<char> filled(static_cast<size_t>(squares), 0);
    limit(main);
    const Solver::Walk plus = main.solver.each(fewest + 1, [&](const std::vector<Solver::Piece>& pieces) {
        if (static_cast<int>(pieces.size()) != fewest + 1)
            return true;
        std::fill(filled.begin(), filled.end(), 0);
        markCells(pieces, filled, 1);
        for (const Solver::Piece& p : pieces) {
            markCells(p, filled, 0);
            const bool spare = main.solver.joins(filled);
            markCells(p, filled, 1);
            if (spare)
                return true;
        }
        more.insert(key(pieces, maze.rows, squares));
        return static_cast<long>(more.size()) < grader.solutionCap;
    });
    report.solutionsOneMore = static_cast<long>(more.size());
    report.solutionsOneMoreExact = plus == Solver::Walk::all;
}

void Grading::countDecoys()
{
    // What the walk of every solution left unfilled, asked square by square when it did not finish.
    for (int q = 0; q < squares; ++q) {
        if (!maze::isWallMask(maze.kinds[static_cast<size_t>(q)]) || used[static_cast<size_t>(q)])
            continue;
        if (everySolution == Solver::Walk::all) {
            ++report.decoys;
            continue;
        }
        LevelSearch one(maze);
        limit(one);
        one.solver.required = q;
        const Solver::Result r = one.anyWith(fewest);
        report.decoys += r != Solver::Result::Solved;
        report.decoysExact = report.decoysExact && r != Solver::Result::GaveUp;
        proved(r);
    }
}

void Grading::tryUnturned()
{
    LevelSearch unturned(maze, PieceCatalog::allTemplates, false);
    limit(unturned);
    // Only what a search proved is claimed: one cut short claims nothing.
    const Solver::Result flat = unturned.anyWith(fewest);
    report.turnsNeeded = flat == Solver::Result::Unsolvable;
    proved(flat);
}

void Grading::findTemplatesInEvery()
{
    for (int t = 0; t < PieceCatalog::templates; ++t) {
        LevelSearch without(maze, PieceCatalog::allTemplates & ~(1 << t));
        limit(without);
        const Solver::Result r = without.anyWith(fewest);
        if (r == Solver::Result::Unsolvable)
            report.templatesInEvery |= 1 << t;
        proved(r);
    }
}

// Ways to win with the fewest pieces or one more, counted from 1 to 100: a level that can be won
// one way only is tighter, and tightness weighs more the more pieces there are to lay.
double piecesByTightness(const Grader::Report& r)
{
    const long ways = std::max(1L, std::min(r.solutions + r.solutionsOneMore, 100L));
    const double tightness = (2 - std::log10(static_cast<double>(ways))) / 4;
    return r.pieces * (1 + tightness);
}

} // namespace

const std::vector<Grader::Term> Grader::terms = {
    {'+', "pieces x (1 + (2 - log10 ways) / 4)", piecesByTightness},
    {'+', "log10 nodes", [](const Report& r) { return std::log10(static_cast<double>(std::max(1L, r.nodes))); }},
    {'+', "decoys / 8", [](const Report& r) { return r.decoys / 8.0; }},
    {'+', "2 if the block binds", [](const Report& r) { return r.blockBinds ? 2.0 : 0.0; }},
    {'+', "1 if a quarter turn is needed", [](const Report& r) { return r.turnsNeeded ? 1.0 : 0.0; }},
    {'-', "1", [](const Report&) { return -1.0; }},
};

const char* const Grader::termNotes =
    "rounded to the nearest whole number, at least 1, where ways is the number of\n"
    "solutions with the fewest pieces and with one more, counted from 1 to 100.";

Grader::Report Grader::grade(const MazeModel& maze) const
{
    Grading grading(*this, maze);
    grading.measureSquares();
    if (!grading.findFewest())
        return grading.report;
    grading.tryWithoutBlock();
    grading.countSolutions();
    grading.countWithOneMore();
    grading.countDecoys();
    grading.tryUnturned();
    grading.findTemplatesInEvery();
    grading.report.grade = difficulty(grading.report);
    return grading.report;
}

int Grader::difficulty(const Report& r)
{
    if (!r.solvable)
        return 0;
    double g = 0;
    for (const Term& term : terms)
        g += term.value(r);
    return std::max(1, static_cast<int>(std::lround(g)));
}

std::string Grader::formula()
{
    // Wrapped before a term that would run past the width, under the first term.
    const size_t width = 76;
    const std::string indent = "  ";
    std::string text = indent + "grade = ";
    size_t lineStart = 0;
    for (size_t i = 0; i < terms.size(); ++i) {
        const std::string term = i == 0 ? terms[i].words : std::string(1, terms[i].sign) + " " + terms[i].words;
        if (i > 0 && text.size() - lineStart + 1 + term.size() > width) {
            lineStart = text.size() + 1;
            text += "\n" + indent + std::string(8, ' ') + term;
        } else {
            text += (i == 0 ? "" : " ") + term;
        }
    }
    std::string notes = termNotes;
    for (size_t at = 0; (at = notes.find('\n', at)) != std::string::npos; at += indent.size() + 1)
        notes.insert(at + 1, indent);
    return text + ",\n" + indent + notes;
}
