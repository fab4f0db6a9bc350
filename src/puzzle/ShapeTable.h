#pragma once

// The seven shapes of four edge-joined squares, in button order 1 to 7.
struct ShapeTable {
    static constexpr int cellsPerShape = 4;
    struct Entry {
        const char* picture; // the template's picture, carried over the block
        const char* button;  // the shape button's picture
        int columns;
        int rows;
        int cells[cellsPerShape][2]; // (column, row) of each filled slot, in the order they are set
    };
    static constexpr int count = 7;
    static const Entry entries[count];
};
