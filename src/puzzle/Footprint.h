#pragma once

#include <vector>

// Where the filled cells of a shape fall on a grid (the block, the maze), worked out once before
// anything moves: a cut or a placing checks every cell, then moves the matter along this list.
class Footprint {
public:
    struct Cell {
        int shapeColumn;
        int shapeRow;
        int gridColumn;
        int gridRow;
    };

    // Adds one cell. False when an earlier cell already falls on the same grid cell: two cells on
    // one slot would leave one of them without a place.
    bool add(int shapeColumn, int shapeRow, int gridColumn, int gridRow);
    // Whether some cell falls on the grid cell.
    bool covers(int gridColumn, int gridRow) const;

    std::vector<Cell> cells; // in the shape's order: column by column, row 0 first
};
