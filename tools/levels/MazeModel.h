#pragma once

#include "puzzle/PlayLayout.h"

#include <vector>

class Level;

// A maze as the solver, the grader and the generator see it: no window, no matter, only the
// square kinds, where the route starts and ends, and the block the pieces come from.
struct MazeModel {
    int columns = 0;
    int rows = 0;
    std::vector<int> kinds; // indexed column * rows + row: 0..15 wall masks, then maze::closed, start, end (Maze.h)
    int start = -1;         // square index
    int end = -1;
    int blockColumns = playLayout::blockColumns;
    int blockRows = playLayout::blockRows;

    // The level's squares and block as they were read.
    static MazeModel of(const Level& level);

    // Pieces one block supplies.
    int mostPieces() const { return blockColumns * blockRows / ShapeTable::cellsPerShape; }
};
