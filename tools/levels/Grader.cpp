#include "Grader.h"

#include "LevelSearch.h"
#include "PlayerSolver.h"
#include "Technique.h"
#include "Progress.h"
#include "puzzle/Maze.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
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

namespace {

// One grading of one level: its measures so far and the clock every search shares.
class Grading {
public:
    Grading(const Grader& grader, const MazeModel& maze)
        : grader(grader), maze(maze), squares(maze.columns * maze.rows), used(static_cast<size_t>(squares), 0),
          started(std::chrono::steady_clock::now()), main(maze), player(maze)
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
    void measureRoutes();
    void measureBlock();
    void findRung();
    void findClaims();

    Grader::Report report;

private:
    // Each search gets the grader's node limit and what is left of its time.
    void limit(LevelSearch& search) const;
    void limit(PlayerSolver& solver) const;
    // True when the level's time is spent: the search about to be made is not made, and what it
    // would have measured stays unproved.
    bool timeSpent();
    // What one fewest-piece solution shows: its spares, how its pieces cut, its straight pieces.
    void weigh(const std::vector<Solver::Piece>& pieces);
    void markCells(const Solver::Piece& piece, std::vector<char>& marks, char mark) const;
    void markCells(const std::vector<Solver::Piece>& pieces, std::vector<char>& marks, char mark) const;
    // True when the level's time is spent.
    bool outOfTime() const;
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
    PlayerSolver player; // the rung, and what counting from the ends wins
    Solver::Solution shown; // the solution solve() found, in laying order
    // Of the fewest-piece solutions weighed so far: whether every one has the mark.
    bool everyOpenSpare = true;
    bool everyClosedSpare = true;
    bool everyLayingOrderFails = true;
    bool everyCarefulOrderFails = true;
    bool anyWeighed = false;
};

bool Grading::outOfTime() const
{
    return grader.timeLimit > 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >= grader.timeLimit;
}

void Grading::limit(LevelSearch& search) const
{
    search.solver.nodeLimit = grader.nodeLimit;
    if (grader.timeLimit > 0) {
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        search.solver.timeLimit = std::max(grader.timeLimit - spent, 1e-6);
    }
}

void Grading::limit(PlayerSolver& solver) const
{
    if (grader.timeLimit > 0) {
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        solver.timeLimit = std::max(grader.timeLimit - spent, 1e-6);
    }
}

bool Grading::timeSpent()
{
    if (!outOfTime())
        return false;
    report.complete = false;
    return true;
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
    Solver::Solution& solution = shown;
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
    report.solution = solution;
    fewest = static_cast<int>(solution.pieces.size());
    report.pieces = fewest;
    return true;
}

void Grading::tryWithoutBlock()
{
    report.piecesWithoutBlock = fewest;
    if (timeSpent())
        return;
    LevelSearch endless(maze);
    limit(endless);
    endless.solver.packing = false;
    Solver::Solution endlessSolution;
    const Solver::Result endlessResult = endless.solver.solve(endlessSolution);
    report.piecesWithoutBlock =
        endlessResult == Solver::Result::Solved ? static_cast<int>(endlessSolution.pieces.size()) : fewest;
    proved(endlessResult);
    report.blockBinds = report.piecesWithoutBlock < fewest;
}

void Grading::weigh(const std::vector<Solver::Piece>& pieces)
{
    std::vector<char> filled(static_cast<size_t>(squares), 0);
    markCells(pieces, filled, 1);
    bool openSpare = false;
    bool closedSpare = false;
    for (int q = 0; q < squares; ++q) {
        if (!filled[static_cast<size_t>(q)])
            continue;
        const int kind = maze.kinds[static_cast<size_t>(q)];
        if (kind == maze::closed) {
            closedSpare = true;
        } else if (maze::isWallMask(kind) && !openSpare) {
            filled[static_cast<size_t>(q)] = 0;
            openSpare = main.solver.joins(filled);
            filled[static_cast<size_t>(q)] = 1;
        }
    }
    // The pieces in the order they lie along the route they fill, from the start: a walk from the
    // start over the filled squares, each square numbered by its first step.
    std::vector<int> step(static_cast<size_t>(squares), -1);
    std::vector<int> queue{maze.start};
    step[static_cast<size_t>(maze.start)] = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        const int u = queue[i];
        if (u == maze.end)
            continue;
        const int walls = maze::wallsThatStopThePath(maze.kinds[static_cast<size_t>(u)]);
        for (const maze::Step& s : maze::neighbours) {
            const int c = u / maze.rows + s.columns;
            const int r = u % maze.rows + s.rows;
            const int v = c * maze.rows + r;
            if ((walls & s.wall) || c < 0 || c >= maze.columns || r < 0 || r >= maze.rows ||
                !filled[static_cast<size_t>(v)] || step[static_cast<size_t>(v)] >= 0)
                continue;
            step[static_cast<size_t>(v)] = step[static_cast<size_t>(u)] + 1;
            queue.push_back(v);
        }
    }
    std::vector<int> templates;
    for (const Solver::Piece& p : pieces)
        templates.push_back(p.templateIndex);
    std::sort(templates.begin(), templates.end());
    if (static_cast<long>(report.pieceSets.size()) < grader.solutionCap)
        report.pieceSets.insert(templates);
    std::vector<std::pair<int, int>> along; // first step, template
    int straight = 0;
    for (const Solver::Piece& p : pieces) {
        int first = squares;
        for (const PieceCatalog::Cell& c : p.cells) {
            const int at = step[static_cast<size_t>(c.column * maze.rows + c.row)];
            if (at >= 0)
                first = std::min(first, at);
        }
        along.push_back({first, p.templateIndex});
        straight += p.templateIndex == 0;
    }
    std::stable_sort(along.begin(), along.end());
    std::vector<int> order;
    for (const auto& piece : along)
        order.push_back(piece.second);
    std::vector<BlockPacker::Cut> cuts;
    const bool layingOrderCuts = PlayerSolver::cutsInOrder(main.packer, order, false, cuts);
    const bool carefulCuts = layingOrderCuts || PlayerSolver::cutsInOrder(main.packer, order, true, cuts);

    report.straightMost = anyWeighed ? std::max(report.straightMost, straight) : straight;
    report.straightLeast = anyWeighed ? std::min(report.straightLeast, straight) : straight;
    everyOpenSpare = everyOpenSpare && openSpare;
    everyClosedSpare = everyClosedSpare && closedSpare;
    everyLayingOrderFails = everyLayingOrderFails && !layingOrderCuts;
    everyCarefulOrderFails = everyCarefulOrderFails && !carefulCuts;
    anyWeighed = true;
}

void Grading::countSolutions()
{
    // Every fewest-piece set of squares, and which squares any of them fills.
    std::set<std::vector<uint64_t>> sets;
    if (timeSpent()) {
        // Nothing walked: the one solution found is all that is known, and no square is a decoy.
        report.solutions = 1;
        report.solutionsExact = false;
        everySolution = Solver::Walk::gaveUp;
        return;
    }
    limit(main);
    everySolution = main.solver.each(fewest, [&](const std::vector<Solver::Piece>& pieces) {
        if (static_cast<long>(sets.size()) < grader.solutionCap)
            sets.insert(key(pieces, maze.rows, squares));
        markCells(pieces, used, 1);
        weigh(pieces);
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
    if (timeSpent()) {
        report.solutionsOneMoreExact = false;
        return;
    }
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
        // Out of time, a square no solution was seen to fill may still be a decoy: at most.
        if (timeSpent()) {
            ++report.decoys;
            report.decoysExact = false;
            continue;
        }
        LevelSearch one(maze);
        limit(one);
        one.solver.required = {q};
        const Solver::Result r = one.anyWith(fewest);
        report.decoys += r != Solver::Result::Solved;
        report.decoysExact = report.decoysExact && r != Solver::Result::GaveUp;
        proved(r);
    }
}

void Grading::tryUnturned()
{
    if (timeSpent())
        return;
    LevelSearch unturned(maze, PieceCatalog::allTemplates, false);
    limit(unturned);
    // Only what a search proved is claimed: one cut short claims nothing.
    const Solver::Result flat = unturned.anyWith(fewest);
    report.turnsNeeded = flat == Solver::Result::Unsolvable;
    proved(flat);
}

void Grading::findTemplatesInEvery()
{
    for (int t = 0; t < PieceCatalog::templates && !timeSpent(); ++t) {
        LevelSearch without(maze, PieceCatalog::allTemplates & ~(1 << t));
        limit(without);
        const Solver::Result r = without.anyWith(fewest);
        if (r == Solver::Result::Unsolvable)
            report.templatesInEvery |= 1 << t;
        proved(r);
    }
}

void Grading::measureRoutes()
{
    // Every simple path by depth first, each square once on a path; a route ends at the end.
    std::vector<int> path;
    std::vector<char> onPath(static_cast<size_t>(squares), 0);
    std::vector<std::vector<int>> found;
    long steps = 0;
    bool cut = false;
    auto exits = [&](int u, std::vector<int>& next) {
        next.clear();
        const int walls = maze::wallsThatStopThePath(maze.kinds[static_cast<size_t>(u)]);
        for (const maze::Step& step : maze::neighbours) {
            const int c = u / maze.rows + step.columns;
            const int r = u % maze.rows + step.rows;
            if (!(walls & step.wall) && c >= 0 && c < maze.columns && r >= 0 && r < maze.rows)
                next.push_back(c * maze.rows + r);
        }
    };
    // Steps from each square to the end, so the walk tries the nearer way first and never enters
    // a square the end cannot be reached from at all.
    const int far = squares;
    std::vector<int> toEnd(static_cast<size_t>(squares), far);
    std::vector<int> queue{maze.end};
    toEnd[static_cast<size_t>(maze.end)] = 0;
    std::vector<std::vector<int>> into(static_cast<size_t>(squares));
    std::vector<int> next;
    for (int u = 0; u < squares; ++u) {
        exits(u, next);
        for (int v : next)
            into[static_cast<size_t>(v)].push_back(u);
    }
    for (size_t i = 0; i < queue.size(); ++i) {
        for (int u : into[static_cast<size_t>(queue[i])]) {
            if (toEnd[static_cast<size_t>(u)] != far || u == maze.end)
                continue;
            toEnd[static_cast<size_t>(u)] = toEnd[static_cast<size_t>(queue[i])] + 1;
            queue.push_back(u);
        }
    }
    std::function<void(int)> walk = [&](int u) {
        if (cut || static_cast<long>(found.size()) >= grader.routeCap)
            return;
        if ((++steps & 1023) == 0)
            Progress::beat();
        if (steps > grader.routeSteps || ((steps & 1023) == 0 && outOfTime())) {
            cut = true;
            return;
        }
        path.push_back(u);
        onPath[static_cast<size_t>(u)] = 1;
        if (u == maze.end) {
            found.push_back(path);
        } else {
            std::vector<int> ways;
            exits(u, ways);
            std::stable_sort(ways.begin(), ways.end(), [&](int a, int b) {
                return toEnd[static_cast<size_t>(a)] < toEnd[static_cast<size_t>(b)];
            });
            for (int v : ways)
                if (!onPath[static_cast<size_t>(v)] && toEnd[static_cast<size_t>(v)] != far)
                    walk(v);
        }
        onPath[static_cast<size_t>(u)] = 0;
        path.pop_back();
    };
    walk(maze.start);
    report.routes = static_cast<long>(found.size());
    report.routesExact = !cut && report.routes < grader.routeCap;
    report.complete = report.complete && !cut;
    // 1 tileable, 0 proved not, -1 not known.
    std::vector<int> tiles;
    for (const std::vector<int>& route : found) {
        if (timeSpent()) {
            report.tileableExact = false;
            break;
        }
        LevelSearch tiling(maze);
        limit(tiling);
        tiling.solver.required = route;
        // Deepening, as the fewest pieces are found: a tight budget prunes far more.
        Solver::Result r = Solver::Result::Unsolvable;
        for (int budget = fewest; budget <= maze.mostPieces() && r == Solver::Result::Unsolvable; ++budget)
            r = tiling.anyWith(budget);
        report.tileableRoutes += r == Solver::Result::Solved;
        report.untileableRoutes += r == Solver::Result::Unsolvable;
        report.tileableExact = report.tileableExact && r != Solver::Result::GaveUp;
        tiles.push_back(r == Solver::Result::Solved ? 1 : r == Solver::Result::Unsolvable ? 0 : -1);
        proved(r);
    }
    // A trap: a route proved not tileable that is no longer than one that tiles (or may).
    size_t longestTileable = 0;
    size_t shortest = static_cast<size_t>(squares) + 1;
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i] != 0)
            longestTileable = std::max(longestTileable, found[i].size());
        shortest = std::min(shortest, found[i].size());
    }
    bool shortestTiles = !report.routesExact || tiles.size() < found.size();
    for (size_t i = 0; i < tiles.size(); ++i) {
        report.trapRoutes += tiles[i] == 0 && found[i].size() <= longestTileable;
        report.longerTrapRoutes += tiles[i] == 0 && found[i].size() <= longestTileable && found[i].size() > shortest;
        shortestTiles = shortestTiles || (found[i].size() == shortest && tiles[i] != 0);
    }
    report.shortestTileable = shortestTiles || found.empty();
}

void Grading::findRung()
{
    if (timeSpent())
        return; // the rung is not known
    limit(player);
    const PlayerSolver::Result r = player.solve();
    report.rung = r.rung;
    report.techniques = r.used;
    report.playerSteps = player.steps;
    report.rungKnown = r.outcome != PlayerSolver::Outcome::gaveUp;
    report.complete = report.complete && report.rungKnown;
}

void Grading::findClaims()
{
    using namespace technique;
    int claims = bit(count);
    if (everySolution == Solver::Walk::all && anyWeighed) {
        claims |= everyOpenSpare ? bit(pocket) : 0;
        claims |= everyClosedSpare ? bit(closed) : 0;
        claims |= everyLayingOrderFails ? bit(care) : 0;
        claims |= everyCarefulOrderFails ? bit(plan) : 0;
    }
    claims |= report.turnsNeeded ? bit(turn) : 0;
    claims |= report.blockBinds ? bit(binds) : 0;
    claims |= !report.shortestTileable ? bit(detour) : 0;
    // Counting from one end, and from both, with every other way of laying and cutting allowed.
    const int counting = all & ~(bit(ends) | bit(shift) | bit(detour) | bit(binds));
    for (const int without : {counting, counting | bit(ends)}) {
        if (timeSpent())
            break;
        limit(player);
        const PlayerSolver::Result r = player.solve(without);
        if (r.outcome == PlayerSolver::Outcome::failed)
            claims |= bit(without == counting ? ends : shift);
        report.complete = report.complete && r.outcome != PlayerSolver::Outcome::gaveUp;
    }
    report.claims = claims;
}

void Grading::measureBlock()
{
    int counts[PieceCatalog::templates] = {};
    std::vector<int> order;
    for (const Solver::Piece& piece : shown.pieces) {
        ++counts[piece.templateIndex];
        order.push_back(piece.templateIndex);
    }
    BlockPacker& packer = main.packer;
    report.packings = packer.count(counts, grader.packingCap);
    report.packingsExact = report.packings < grader.packingCap;
    report.firstFitCuts = packer.firstFit(order);
    // Too few trials worked for a fair share: the block is tight, and often small enough to work
    // the share out; when it is not, ten times the trials.
    const uint64_t seed = 0x0A5DE1u;
    report.cuttingShare = packer.carelessShare(counts, grader.cuttingTrials, seed);
    double exact = 0;
    if (report.cuttingShare * grader.cuttingTrials < 50) {
        if (packer.exactCarelessShare(counts, 100000, exact))
            report.cuttingShare = exact;
        else
            report.cuttingShare = packer.carelessShare(counts, 10 * grader.cuttingTrials, seed);
    }
}

// Ways to win with the fewest pieces or one more, counted from 1 to 100: a level won one way only
// leaves the most to find.
double ways(const Grader::Report& r)
{
    const long ways = std::max(1L, std::min(r.solutions + r.solutionsOneMore, 100L));
    return (2 - std::log10(static_cast<double>(ways))) / 2;
}

// Bits of route choice, counting only the routes that can trap a player: those that cannot be
// built though they are no longer than one that can. Long detours nobody would try add nothing.
double routeChoice(const Grader::Report& r)
{
    const long tileable = std::max(1L, r.tileableRoutes);
    return std::log2(static_cast<double>(tileable + r.trapRoutes) / static_cast<double>(tileable));
}

// Each rung of the ladder is worth two pieces; a level no technique solves is past the top rung.
// A rung a limit kept from being known adds nothing: only what was proved counts.
constexpr double perRung = 2;

double rung(const Grader::Report& r)
{
    return !r.rungKnown ? 0 : perRung * (r.rung >= 0 ? r.rung : technique::total);
}

// The odds against careless cutting, counted down to 1 in 1,000: past that no careless cutting
// works in practice, and the trials cannot tell smaller shares apart well.
constexpr double leastShare = 1e-3;

double cutting(const Grader::Report& r)
{
    return 2 * std::log10(1 / std::max(r.cuttingShare, leastShare));
}

// Few ways for each piece to fill the block: a packing to plan before the first cut.
double packing(const Grader::Report& r)
{
    if (r.pieces == 0)
        return 0;
    const double ways = static_cast<double>(std::max(1LL, r.packings));
    return 2 * std::max(0.0, 1 - std::log10(ways) / r.pieces);
}

} // namespace

const std::vector<Grader::Term> Grader::terms = {
    {'+', "2 x (rung - 1)", "rung", rung, [](int, int) { return Range{0, perRung * technique::total}; }},
    {'+', "pieces", "pieces", [](const Report& r) { return static_cast<double>(r.pieces); },
     [](int pieces, int) { return Range{double(pieces), double(pieces)}; }},
    {'+', "(2 - log10 ways) / 2", "ways", ways, [](int, int) { return Range{0, 1}; }},
    {'+', "log2 ((tileable + trap routes) / tileable)", "traps", routeChoice,
     [](int, int) { return Range{0, std::log2(static_cast<double>(defaultRouteCap))}; }},
    {'+', "2 x log10 (1 / cutting share)", "cutting", cutting,
     [](int, int) { return Range{0, 2 * std::log10(1 / leastShare)}; }},
    {'+', "2 x max(0, 1 - log10 packings / pieces)", "packing", packing, [](int, int) { return Range{0, 2}; }},
    {'+', "decoys / 8", "decoys", [](const Report& r) { return r.decoys / 8.0; },
     [](int, int openSquares) { return Range{0, openSquares / 8.0}; }},
    {'-', "1", "base", [](const Report&) { return -1.0; }, [](int, int) { return Range{-1, -1}; }},
};

Grader::Reach Grader::reach(int pieces, int openSquares)
{
    double least = 0;
    double most = 0;
    for (const Term& term : terms) {
        least += term.range(pieces, openSquares).least;
        most += term.range(pieces, openSquares).most;
    }
    return Reach{std::max(1, static_cast<int>(std::lround(least))), std::max(1, static_cast<int>(std::lround(most)))};
}


const char* const Grader::termNotes =
    "rounded to the nearest whole number, at least 1, where rung is the number, in\n"
    "the list of techniques, of the hardest one the player's solver needs (1 for\n"
    "count off fours, 10 for the block binds, 11 when none will do; not counted when\n"
    "a limit cut its search short); ways is the number of solutions with the\n"
    "fewest pieces and with one more, counted from 1 to 100; tileable routes are the\n"
    "simple start-to-end paths that pieces cut from one block can fill, and trap\n"
    "routes those that cannot be filled though they are no longer than one that\n"
    "can; packings are the ways the pieces of the solution solve shows fill the\n"
    "10 x 4 block; the cutting share is the share of careless cutting orders that\n"
    "cut every piece (the next piece any one still needed, at any place it fits),\n"
    "counted down to 1 in 1,000.";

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
    grading.measureBlock();
    grading.measureRoutes();
    grading.findRung();
    grading.findClaims();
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
