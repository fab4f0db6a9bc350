#pragma once

#include "math/Vec2.h"
#include "math/Vec3.h"

// The (column, row) of a grid that holds a world point: the maze and the block both map points
// this way. origin is the grid's bottom-left corner, cellSize its cell edge (world units), rows
// its row count; row 0 is the top row. Not clamped: a point left of or below the grid gives -1 or
// further out (never the edge cell), and a far-away point, or no number at all, lands far outside
// instead of overflowing an int. A point on a boundary belongs to the cell right of and above it.
Vec2 gridCellAt(const Vec3& point, const Vec3& origin, float cellSize, int rows);
