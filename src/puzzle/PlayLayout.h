#pragma once

#include "puzzle/ShapeTable.h"

// Where the play screen puts its buttons and each level its block, in world units (x right, y up,
// the screen's centre at the origin). The play screen, Level and the level tool's layout check
// read these; the art generator keeps a copy for the trays it draws, pinned by a test.
namespace playLayout {

// The world the screens are laid out in: worldWidth x worldHeight units, the window's picture at
// whatever size the window has; the window opens at one pixel a unit.
constexpr int worldWidth = 800;
constexpr int worldHeight = 600;
// The full-screen pictures (splash, instructions, end, background) are squares as wide as the
// world; the window shows their middle, cutting the same off their top and bottom.
constexpr float fullPictureSide = worldWidth;

struct Place {
    float x;
    float y;
};

// Shape buttons 1, 2, 6 and 7 at the lower left, 3, 4 and 5 at the lower right; entry n - 1 is
// button n. Each is a square of shapeButtonSize.
constexpr Place shapeButtons[ShapeTable::count] = {
    {-320, -260}, {-310, -210}, {320, -160}, {290, -210}, {350, -210}, {-360, -160}, {-290, -160},
};
constexpr float shapeButtonSize = 75;

// The reset button, a square of resetButtonSize, right of the maze.
constexpr Place resetButton{350, -45};
constexpr float resetButtonSize = 96;

// Every level's block of matter: blockColumns x blockRows cells of the maze's cell size, centred
// under the maze's centre by blockDrop of the maze's height.
constexpr int blockColumns = 10;
constexpr int blockRows = 4;
// Pieces one block supplies: a piece is one shape's worth of cells.
constexpr int mostPieces = blockColumns * blockRows / ShapeTable::cellsPerShape;
constexpr float blockDrop(float mazeHeight)
{
    return mazeHeight * 0.75f + 60;
}

} // namespace playLayout
