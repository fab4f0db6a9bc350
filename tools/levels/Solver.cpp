// How the solver works.
//
// A level is solved when the filled squares hold a route from the start to the end: each step
// leaves a filled square through a side the walls that stop the path leave open (a closed square
// has none). Pieces may be laid
// in any order and anywhere their cells are free and no wall runs between two of them, so a
// solution is just a set of disjoint valid placements; their templates must also fit together in
// one 10 x 4 block (BlockPacker), in any orientation, since a piece can be turned in hand.
//
// The search is iterative deepening on the number of pieces. At each node it walks the route
// already built (the squares reachable from the start). If the end is among them, done. Otherwise
// every solution must fill one of the frontier squares, the empty squares one open step beyond
// the walked ones. The node picks the frontier square with the fewest usable placements and
// branches two ways: cover it now, with each placement that fits (free cells, no wall inside the
// piece, block supply still packable), or never fill it at all (it is forbidden below this node).
// Both branches together miss no solution and meet each set of pieces once.
//
// Pruning: a 0-1 breadth-first walk from the start counts the fewest empty squares any route
// still needs, passing neither forbidden squares nor squares no piece can ever cover; a piece
// fills at most four of them, so a node with fewer pieces left than a quarter of that is dropped.
// A supply that cannot be packed only grows worse, so it is dropped at once as well.
#include "Solver.h"

#include "MazePlacements.h"
#include "Progress.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

constexpr int far = 1 << 29;
// What a node's walk has made of a square.
constexpr char unseen = 0;
constexpr char walked = 1;   // on the route built so far
constexpr char weighed = 2;  // on its frontier, its placements counted
constexpr int cellsPerPiece = PieceCatalog::cellsPerPiece;

// Pieces it takes at least to fill this many squares.
int piecesFor(int squares)
{
    return (squares + cellsPerPiece - 1) / cellsPerPiece;
}

} // namespace

Solver::Solver(const PieceCatalog& catalog, BlockPacker& packer, int columns, int rows, std::vector<int> kinds,
               int start, int end, int maxPieces)
    : catalog(catalog), packer(packer), columns(columns), rows(rows), start(start), end(end), maxPieces(maxPieces)
{
    const int squares = columns * rows;
    for (int kind : kinds)
        pathWalls.push_back(maze::wallsThatStopThePath(kind));
    coverable.assign(squares, 0);
    filled.assign(squares, 0);
    forbidden.assign(squares, 0);
    stack.reserve(squares);
    seen.assign(squares, unseen);
    distance.assign(squares, far);
    layer.reserve(maze::neighbourCount * (squares + 1));
    nextLayer.reserve(maze::neighbourCount * (squares + 1));

    MazePlacements laid(catalog, columns, rows, kinds);
    for (const Placement& p : laid.all)
        for (int c : p.cells)
            coverable[static_cast<size_t>(c)] = 1;
    placements = std::move(laid.all);
    placementsAt = std::move(laid.at);
}

void Solver::exits(int u, int next[maze::neighbourCount]) const
{
    const int walls = pathWalls[u];
    const int c = u / rows;
    const int r = u % rows;
    for (int i = 0; i < maze::neighbourCount; ++i) {
        const maze::Step& step = maze::neighbours[i];
        const int nc = c + step.columns;
        const int nr = r + step.rows;
        next[i] = !(walls & step.wall) && nc >= 0 && nc < columns && nr >= 0 && nr < rows ? nc * rows + nr : -1;
    }
}

bool Solver::usable(const Placement& p, signed char addable[PieceCatalog::templates])
{
    for (int c : p.cells) {
        if (filled[c] || forbidden[c])
            return false;
    }
    const int t = catalog.orientations()[p.orientation].templateIndex;
    if (addable[t] < 0) {
        ++counts[t];
        addable[t] = !packing || packer.fits(counts);
        --counts[t];
    }
    return addable[t];
}

int Solver::lowerBound()
{
    // 0-1 walk in layers: entering a filled square costs nothing, an empty one that can still be
    // filled costs one; layer k holds the squares first reached with k empty squares.
    for (int square : distanceTouched)
        distance[square] = far;
    distanceTouched.clear();
    auto enterCost = [&](int square) {
        if (filled[square])
            return 0;
        if (forbidden[square] || !coverable[square])
            return -1;
        return 1;
    };
    const int startCost = enterCost(start);
    if (startCost < 0)
        return far;
    layer.clear();
    nextLayer.clear();
    distance[start] = startCost;
    distanceTouched.push_back(start);
    (startCost == 0 ? layer : nextLayer).push_back(start);
    for (int k = 0; !layer.empty() || !nextLayer.empty(); ++k) {
        if (layer.empty()) {
            layer.swap(nextLayer);
            continue;
        }
        for (size_t i = 0; i < layer.size(); ++i) {
            const int u = layer[i];
            if (distance[u] != k)
                continue;
            if (u == end)
                return k;
            int next[maze::neighbourCount];
            exits(u, next);
            for (int v : next) {
                if (v < 0)
                    continue;
                const int cost = enterCost(v);
                if (cost < 0 || k + cost >= distance[v])
                    continue;
                distance[v] = k + cost;
                distanceTouched.push_back(v);
                (cost == 0 ? layer : nextLayer).push_back(v);
            }
        }
        layer.clear();
        layer.swap(nextLayer);
    }
    return far;
}

bool Solver::search(int budget)
{
    if ((nodes & 0xFFF) == 0)
        Progress::beat();
    if (++nodes > nodeLimit || (timeLimit > 0 && std::chrono::steady_clock::now() > deadline)) {
        outOfTime = nodes <= nodeLimit;
        gaveUp = true;
        return false;
    }
    // Whether the block can still supply one more of each template: asked once per node, and
    // only for the templates some placement wants.
    signed char addable[PieceCatalog::templates] = {-1, -1, -1, -1, -1, -1, -1};
    // Walk the route built so far.
    for (int square : seenTouched)
        seen[square] = unseen;
    seenTouched.clear();
    walkedSquares.clear();
    stack.clear();
    int frontierBest = -1;
    int frontierChoices = 1 << 30;
    auto consider = [&](int square) {
        if (filled[square] || forbidden[square] || seen[square] != unseen)
            return;
        seen[square] = weighed;
        seenTouched.push_back(square);
        // Counting stops where this square can no longer be the one with the fewest.
        int choices = 0;
        for (size_t i = 0; i < placementsAt[square].size() && choices < frontierChoices; ++i)
            choices += usable(placements[placementsAt[square][i]], addable) ? 1 : 0;
        if (choices < frontierChoices) {
            frontierChoices = choices;
            frontierBest = square;
        }
    };
    if (filled[start]) {
        seen[start] = walked;
        seenTouched.push_back(start);
        walkedSquares.push_back(start);
        stack.push_back(start);
        while (!stack.empty()) {
            const int u = stack.back();
            stack.pop_back();
            if (u == end) {
                stack.clear();
                return atEnd();
            }
            int next[maze::neighbourCount];
            exits(u, next);
            for (int v : next) {
                if (v < 0 || seen[v] == walked)
                    continue;
                if (filled[v]) {
                    seen[v] = walked;
                    seenTouched.push_back(v);
                    walkedSquares.push_back(v);
                    stack.push_back(v);
                }
            }
        }
        // Second pass for the frontier, now that every walked square is known, in square order so
        // that ties between frontier squares always fall the same way.
        std::sort(walkedSquares.begin(), walkedSquares.end());
        for (int u : walkedSquares) {
            if (u == end)
                continue;
            int next[maze::neighbourCount];
            exits(u, next);
            for (int v : next)
                if (v >= 0)
                    consider(v);
        }
    } else {
        consider(start);
    }
    if (budget == 0 || frontierBest < 0)
        return false;
    const int need = lowerBound();
    if (need >= far || piecesFor(need) > budget)
        return false;

    const int f = frontierBest;
    for (int pi : placementsAt[f]) {
        const Placement& p = placements[pi];
        if (!usable(p, addable))
            continue;
        for (int c : p.cells)
            filled[c] = 1;
        ++counts[catalog.orientations()[p.orientation].templateIndex];
        laid.push_back(pi);
        const bool done = search(budget - 1);
        laid.pop_back();
        --counts[catalog.orientations()[p.orientation].templateIndex];
        for (int c : p.cells)
            filled[c] = 0;
        if (done || gaveUp)
            return done;
    }
    if (std::find(required.begin(), required.end(), f) != required.end())
        return false;
    forbidden[f] = 1;
    const bool done = search(budget);
    forbidden[f] = 0;
    return done;
}

void Solver::begin()
{
    nodes = 0;
    gaveUp = false;
    stopped = false;
    outOfTime = false;
    laid.clear();
    // Past some thirty years a limit is none; the clock's count stays far from overflowing.
    const double seconds = std::min(timeLimit, 1e9);
    deadline = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

bool Solver::atEnd()
{
    for (int square : required)
        if (!filled[square])
            return false;
    if (!visitor) {
        best = laid;
        return true;
    }
    visited.clear();
    for (int pi : laid)
        visited.push_back(pieceOf(pi));
    stopped = !(*visitor)(visited);
    return stopped;
}

Solver::Piece Solver::pieceOf(int placement) const
{
    const Placement& p = placements[placement];
    const PieceCatalog::Orientation& o = catalog.orientations()[p.orientation];
    Piece piece{o.templateIndex, o.angle, {}};
    for (int i = 0; i < cellsPerPiece; ++i)
        piece.cells[i] = PieceCatalog::Cell{p.cells[i] / rows, p.cells[i] % rows};
    return piece;
}

std::vector<char> Solver::reached(const std::vector<char>& filledSquares) const
{
    std::vector<char> reach(filledSquares.size(), 0);
    if (!filledSquares[start])
        return reach;
    std::vector<int> todo{start};
    reach[start] = 1;
    while (!todo.empty()) {
        const int u = todo.back();
        todo.pop_back();
        if (u == end)
            continue;
        int next[maze::neighbourCount];
        exits(u, next);
        for (int v : next) {
            if (v >= 0 && filledSquares[v] && !reach[v]) {
                reach[v] = 1;
                todo.push_back(v);
            }
        }
    }
    return reach;
}

Solver::Walk Solver::each(int pieces, const std::function<bool(const std::vector<Piece>&)>& visit)
{
    begin();
    visitor = &visit;
    const int need = lowerBound();
    if (need < far && piecesFor(need) <= pieces)
        search(pieces);
    visitor = nullptr;
    return gaveUp ? Walk::gaveUp : stopped ? Walk::stopped : Walk::all;
}

Solver::Result Solver::solve(Solution& solution)
{
    solution = Solution{};
    begin();
    best.clear();
    why.clear();
    const int need = lowerBound();
    if (need >= far) {
        why = "no route of squares that pieces can fill joins the start to the end";
        return Result::Unsolvable;
    }
    if (piecesFor(need) > maxPieces) {
        why = "the shortest route takes " + std::to_string(need) + " squares, more than the block's " +
              std::to_string(cellsPerPiece * maxPieces) + " cells";
        return Result::Unsolvable;
    }
    bool found = false;
    for (int budget = piecesFor(need); budget <= maxPieces && !found && !gaveUp; ++budget)
        found = search(budget);
    if (!found) {
        why = "no " + std::to_string(maxPieces) + " pieces or fewer, cut from one block, join the start to the end";
        return gaveUp ? Result::GaveUp : Result::Unsolvable;
    }

    int used[PieceCatalog::templates] = {};
    for (int pi : best) {
        solution.pieces.push_back(pieceOf(pi));
        ++used[solution.pieces.back().templateIndex];
    }
    if (!packing)
        return Result::Solved;
    std::vector<BlockPacker::Cut> cuts;
    if (!packer.pack(used, cuts))
        return Result::Unsolvable; // cannot happen: every step kept the supply packable
    for (const Piece& piece : solution.pieces) {
        for (size_t i = 0; i < cuts.size(); ++i) {
            if (cuts[i].templateIndex == piece.templateIndex) {
                solution.cuts.push_back(cuts[i]);
                cuts.erase(cuts.begin() + static_cast<long>(i));
                break;
            }
        }
    }
    return Result::Solved;
}
