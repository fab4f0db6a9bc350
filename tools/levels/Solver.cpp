// How the solver works.
//
// A level is solved when the filled squares hold a route from the start to the end: each step
// leaves a filled, non-closed square through a side its own walls leave open. Pieces may be laid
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

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

constexpr int rightWall = 1;
constexpr int topWall = 2;
constexpr int leftWall = 4;
constexpr int bottomWall = 8;
constexpr int closedKind = 16;
constexpr int far = 1 << 29;

} // namespace

Solver::Solver(const PieceCatalog& catalog, BlockPacker& packer, int columns, int rows,
               std::vector<int> kinds, std::vector<int> placeWalls, int start, int end, int maxPieces)
    : catalog(catalog), packer(packer), columns(columns), rows(rows), kinds(std::move(kinds)),
      placeWalls(std::move(placeWalls)), start(start), end(end), maxPieces(maxPieces)
{
    const int squares = columns * rows;
    placementsAt.assign(squares, {});
    coverable.assign(squares, 0);
    filled.assign(squares, 0);
    forbidden.assign(squares, 0);
    stack.reserve(squares);
    seen.assign(squares, 0);
    distance.assign(squares, far);
    layer.reserve(4 * squares + 4);
    nextLayer.reserve(4 * squares + 4);

    const auto& orientations = catalog.orientations();
    for (int oi = 0; oi < static_cast<int>(orientations.size()); ++oi) {
        const PieceCatalog::Orientation& o = orientations[oi];
        for (int bc = 0; bc + o.columns <= columns; ++bc) {
            for (int br = 0; br + o.rows <= rows; ++br) {
                Placement p{oi, {}};
                for (int i = 0; i < 4; ++i)
                    p.cells[i] = (bc + o.cells[i].column) * rows + br + o.cells[i].row;
                // No two cells of a piece on the two sides of a wall, whichever side records it.
                bool acrossWall = false;
                for (int i = 0; i < 4 && !acrossWall; ++i) {
                    for (int j = 0; j < 4 && !acrossWall; ++j) {
                        const int a = p.cells[i];
                        const int b = p.cells[j];
                        const int m = this->placeWalls[a];
                        acrossWall = (b == a + rows && (m & rightWall)) || (b == a - rows && (m & leftWall)) ||
                                     (b == a - 1 && a % rows != 0 && (m & topWall)) ||
                                     (b == a + 1 && b % rows != 0 && (m & bottomWall));
                    }
                }
                if (acrossWall)
                    continue;
                const int index = static_cast<int>(placements.size());
                placements.push_back(p);
                for (int c : p.cells) {
                    placementsAt[c].push_back(index);
                    coverable[c] = 1;
                }
            }
        }
    }
}

int Solver::exitMask(int square) const
{
    const int kind = kinds[square];
    return kind == 17 || kind == 18 ? topWall | bottomWall : kind;
}

void Solver::exits(int u, int next[4]) const
{
    const int m = exitMask(u);
    const int c = u / rows;
    const int r = u % rows;
    next[0] = c > 0 && !(m & leftWall) ? u - rows : -1;
    next[1] = c + 1 < columns && !(m & rightWall) ? u + rows : -1;
    next[2] = r > 0 && !(m & topWall) ? u - 1 : -1;
    next[3] = r + 1 < rows && !(m & bottomWall) ? u + 1 : -1;
}

bool Solver::usable(const Placement& p)
{
    for (int c : p.cells) {
        if (filled[c] || forbidden[c])
            return false;
    }
    const int t = catalog.orientations()[p.orientation].templateIndex;
    ++counts[t];
    const bool supplied = packer.fits(counts);
    --counts[t];
    return supplied;
}

int Solver::lowerBound()
{
    // 0-1 walk in layers: entering a filled square costs nothing, an empty one that can still be
    // filled costs one; layer k holds the squares first reached with k empty squares.
    std::fill(distance.begin(), distance.end(), far);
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
            if (kinds[u] == closedKind)
                continue;
            int next[4];
            exits(u, next);
            for (int v : next) {
                if (v < 0)
                    continue;
                const int cost = enterCost(v);
                if (cost < 0 || k + cost >= distance[v])
                    continue;
                distance[v] = k + cost;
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
    if (++nodes > nodeLimit) {
        gaveUp = true;
        return false;
    }
    // Walk the route built so far.
    std::fill(seen.begin(), seen.end(), 0);
    stack.clear();
    int frontierBest = -1;
    int frontierChoices = 1 << 30;
    auto consider = [&](int square) {
        if (filled[square] || forbidden[square] || seen[square])
            return;
        seen[square] = 2;
        int choices = 0;
        for (int pi : placementsAt[square])
            choices += usable(placements[pi]) ? 1 : 0;
        if (choices < frontierChoices) {
            frontierChoices = choices;
            frontierBest = square;
        }
    };
    if (filled[start]) {
        seen[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const int u = stack.back();
            stack.pop_back();
            if (u == end) {
                stack.clear();
                best = laid;
                return true;
            }
            if (kinds[u] == closedKind)
                continue;
            int next[4];
            exits(u, next);
            for (int v : next) {
                if (v < 0 || seen[v] == 1)
                    continue;
                if (filled[v]) {
                    seen[v] = 1;
                    stack.push_back(v);
                }
            }
        }
        // Second pass for the frontier, now that every walked square is known.
        for (int u = 0; u < columns * rows; ++u) {
            if (seen[u] != 1 || u == end || kinds[u] == closedKind)
                continue;
            int next[4];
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
    if (need >= far || (need + 3) / 4 > budget)
        return false;

    const int f = frontierBest;
    for (int pi : placementsAt[f]) {
        const Placement& p = placements[pi];
        if (!usable(p))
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
    forbidden[f] = 1;
    const bool done = search(budget);
    forbidden[f] = 0;
    return done;
}

Solver::Result Solver::solve(Solution& solution)
{
    solution = Solution{};
    nodes = 0;
    gaveUp = false;
    best.clear();
    laid.clear();
    why.clear();
    const int need = lowerBound();
    if (need >= far) {
        why = "no route of squares that pieces can fill joins the start to the end";
        return Result::Unsolvable;
    }
    if ((need + 3) / 4 > maxPieces) {
        why = "the shortest route takes " + std::to_string(need) + " squares, more than the block's " +
              std::to_string(4 * maxPieces) + " cells";
        return Result::Unsolvable;
    }
    bool found = false;
    for (int budget = (need + 3) / 4; budget <= maxPieces && !found && !gaveUp; ++budget)
        found = search(budget);
    if (!found) {
        why = "no " + std::to_string(maxPieces) + " pieces or fewer, cut from one block, join the start to the end";
        return gaveUp ? Result::GaveUp : Result::Unsolvable;
    }

    int used[PieceCatalog::templates] = {};
    for (int pi : best) {
        const Placement& p = placements[pi];
        const PieceCatalog::Orientation& o = catalog.orientations()[p.orientation];
        Piece piece{o.templateIndex, o.angle, {}};
        for (int i = 0; i < 4; ++i)
            piece.cells[i] = PieceCatalog::Cell{p.cells[i] / rows, p.cells[i] % rows};
        solution.pieces.push_back(piece);
        ++used[o.templateIndex];
    }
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
