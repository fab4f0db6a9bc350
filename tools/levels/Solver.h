#pragma once

#include "BlockPacker.h"
#include "PieceCatalog.h"
#include "puzzle/Maze.h"

#include <chrono>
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
    struct Placement {
        int orientation; // index into the catalog's orientations
        int cells[PieceCatalog::cellsPerPiece]; // square indices
    };

    bool search(int budget);
    int lowerBound();
    // The squares a path may step to from this one, in the game's order (maze::neighbours);
    // -1 where a wall or the edge is in the way.
    void exits(int square, int next[maze::neighbourCount]) const;
    bool usable(const Placement& p);

    const PieceCatalog& catalog; // not owned; outlives the solver
    BlockPacker& packer;         // not owned; outlives the solver
    int columns;
    int rows;
    std::vector<int> pathWalls;    // per square, the walls that stop the path
    std::vector<int> placingWalls; // per square, the walls that stop placing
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
    bool gaveUp = false;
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
