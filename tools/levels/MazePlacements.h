#pragma once

#include "PieceCatalog.h"

#include <vector>

// Every place a piece of the catalog may lie in a maze: inside it, and no two of its cells on the
// two sides of a wall, whichever side records it. Squares are indexed column * rows + row.
struct MazePlacements {
    struct Placement {
        int orientation;                         // index into the catalog's orientations
        int cells[PieceCatalog::cellsPerPiece];  // square indices
    };

    // kinds are the squares' kinds (Maze.h), indexed as the squares.
    MazePlacements(const PieceCatalog& catalog, int columns, int rows, const std::vector<int>& kinds);

    std::vector<Placement> all;
    std::vector<std::vector<int>> at; // per square, the placements covering it
};
