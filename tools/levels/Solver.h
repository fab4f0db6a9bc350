#pragma once

#include "BlockPacker.h"
#include "MazePlacements.h"
#include "PieceCatalog.h"
#include "puzzle/Maze.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Finds the fewest pieces that join a level's start to its end under the game's rules, all cut
// from one block. The maze is given as the square kinds and the walls placing sees, so the solver
// needs no window and no Level; its answers are replayed through the real Level before anyone
// trusts them.
class Solver {
public:
    struct Piece {
        int templateIndex;           // 0..6
        int angle;                   // target angle the piece is laid with, degrees
        PieceCatalog::Cell cells[PieceCatalog::cellsPerPiece]; // maze squares (column, row), row 0 at the top
    };
    struct Solution {
        std::vector<Piece> pieces;           // in the order they are laid
        std::vector<BlockPacker::Cut> cuts;  // cuts[i] supplies pieces[i]
    };
    enum class Result { Solved, Unsolvable, GaveUp };

    // kinds are the squares' kinds (Maze.h), indexed column * rows + row; both wall rules follow
    // from them. start and end are square indices. maxPieces is what one block supplies.
    Solver(const PieceCatalog& catalog, BlockPacker& packer, int columns, int rows, std::vector<int> kinds,
           int start, int end, int maxPieces);

    Result solve(Solution& solution);

    // Visits every set of at most `pieces` pieces that solves the level, each once, until visit
    // returns false. A set is met as soon as its route is whole, so none is a smaller solution
    // with more pieces laid on top. Cuts are not worked out.
    enum class Walk { all, stopped, gaveUp };
    Walk each(int pieces, const std::function<bool(const std::vector<Piece>&)>& visit);

    // The squares a route over these filled squares (indexed column * rows + row) reaches from
    // the start; it goes no further than the end. All filled: where a route could go at all.
    std::vector<char> reached(const std::vector<char>& filledSquares) const;
    // True when these filled squares join the start to the end.
    bool joins(const std::vector<char>& filledSquares) const { return reached(filledSquares)[end]; }

    // When false, any pieces up to the block's count will do, whether or not they fit in it
    // together: how the level would play with an endless supply.
    bool packing = true;
    // Squares every solution must fill (indexed as the kinds), or none: solve() and each() then
    // pass over the others. A solution whose route reaches the end before they are all filled is
    // passed over too.
    std::vector<int> required;

    // Why the last solve found nothing, in words for the level's author.
    const char* reason() const { return why.c_str(); }

    // Search nodes visited by the last solve.
    long nodes = 0;
    // A solve stops and gives up past this many nodes, or after timeLimit seconds when that is
    // above 0, so a pathological file cannot hang a check.
    long nodeLimit = 20000000;
    double timeLimit = 0;
    // Why the last solve gave up: it ran out of time (else out of nodes).
    bool outOfTime = false;

private:
    using Placement = MazePlacements::Placement;

    bool search(int budget);
    // A new search: no nodes yet, and the clock starts.
    void begin();
    // The route reached the end: keep the pieces, or hand them to the visitor. True stops.
    bool atEnd();
    Piece pieceOf(int placement) const;
    int lowerBound();
    // The squares a path may step to from this one, in the game's order (maze::neighbours);
    // -1 where a wall or the edge is in the way.
    void exits(int square, int next[maze::neighbourCount]) const;
    // Free cells, and a template the block can still supply: addable[t] is -1 until asked, then
    // whether one more piece of template t still fits.
    bool usable(const Placement& p, signed char addable[PieceCatalog::templates]);

    const PieceCatalog& catalog; // not owned; outlives the solver
    BlockPacker& packer;         // not owned; outlives the solver
    int columns;
    int rows;
    std::vector<int> pathWalls;    // per square, the walls that stop the path
    int start;
    int end;
    int maxPieces;

    std::vector<Placement> placements;
    std::vector<std::vector<int>> placementsAt; // per square, the placements covering it
    std::vector<char> coverable;                // some placement covers the square in the empty maze
    std::vector<char> filled;
    std::vector<char> forbidden;                // squares this branch has decided to leave empty
    int counts[PieceCatalog::templates] = {};
    std::vector<int> laid;                      // placements of the current branch, in order
    std::vector<int> best;
    const std::function<bool(const std::vector<Piece>&)>* visitor = nullptr; // during each() only
    std::vector<Piece> visited;
    bool gaveUp = false;
    bool stopped = false;
    std::chrono::steady_clock::time_point deadline;
    std::string why;

    // Scratch for the per-node walks, sized once.
    // Each walk resets only the squares it touched, so a node costs what its route and frontier
    // cost, not the whole maze.
    std::vector<int> stack;
    std::vector<char> seen;
    std::vector<int> seenTouched;
    std::vector<int> walkedSquares;
    std::vector<int> distance;
    std::vector<int> distanceTouched;
    std::vector<int> layer;
    std::vector<int> nextLayer;
};
