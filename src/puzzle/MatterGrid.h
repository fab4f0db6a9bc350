#pragma once

#include "math/Vec2.h"
#include "math/Vec3.h"

#include <vector>

class Matter;
class Shape;

// The block of matter below the maze, 10 x 4 in the game. Slots only go from full to empty
// (cutting); a fresh block is a new MatterGrid.
class MatterGrid {
public:
    MatterGrid(int columns, int rows, float cellSize, Vec3 position);
    ~MatterGrid(); // deletes the matter still in its slots
    MatterGrid(const MatterGrid&) = delete;
    MatterGrid& operator=(const MatterGrid&) = delete;

    void draw();
    void update(float dt); // dt in seconds

    // The slot (column, row) containing the point's x and y; may lie outside the block.
    Vec2 cellAt(const Vec3& point) const;

    // Cuts a piece of the template's shape out of the block, all or nothing. Returns the new piece
    // (owned by the caller) or null when any template cell misses matter, or when two template
    // cells fall on the same block cell.
    Shape* cut(const Shape& templateShape);
    // The block slot under template cell (column, row), through the template's matrix. False when
    // that slot lies outside the block.
    bool slotUnder(const Shape& templateShape, int column, int row, int& gridColumn, int& gridRow) const;

    int columns;
    int rows;
    float cellSize;   // world units; the level's cell size
    Vec3 position;    // centre of the block, world units
    Vec3 origin;      // bottom-left corner of the block, world units
    // [column][row], row 0 at the top. Owned; null is a cell cut away.
    std::vector<std::vector<Matter*>> cells;
};
