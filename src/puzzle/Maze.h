#pragma once

// The words every part of the game and the level tool uses for a maze: the wall bits of a square,
// the kinds that are not wall masks, the two wall rules, and the four neighbours of a square in
// the order the path search tries them. Row 0 is the top row.
namespace maze {

// Wall bits of a square's mask, each naming the side of the square it closes.
constexpr int rightWall = 1;  // towards column + 1
constexpr int topWall = 2;    // towards row - 1
constexpr int leftWall = 4;   // towards column - 1
constexpr int bottomWall = 8; // towards row + 1
constexpr int noWalls = 0;
constexpr int allWalls = rightWall | topWall | leftWall | bottomWall;

// Square kinds: 0 to allWalls are wall masks ("0".."9", "a".."f" in the file); then these.
constexpr int closed = allWalls + 1; // any other character: no walls, and no way on for the path
constexpr int start = closed + 1;    // "S"
constexpr int end = start + 1;       // "E"
constexpr int lastKind = end;
// The start and end squares are walled above and below: a path enters and leaves them sideways.
constexpr int startEndWalls = topWall | bottomWall;

constexpr bool isWallMask(int kind)
{
    return kind >= noWalls && kind <= allWalls;
}

// The walls that stop placing: no piece lies with two cells on the two sides of one. A closed
// square has none, so it takes matter like any other.
constexpr int wallsThatStopPlacing(int kind)
{
    return isWallMask(kind) ? kind : kind == start || kind == end ? startEndWalls : noWalls;
}

// The walls that stop the path: the route never leaves a square through one. Only the square
// being left counts. A closed square has no way out at all.
constexpr int wallsThatStopThePath(int kind)
{
    return isWallMask(kind) ? kind : kind == start || kind == end ? startEndWalls : allWalls;
}

// One step from a square to a neighbour: the column and row offsets, the wall of the square being
// left that closes it, and the same wall as the neighbour records it.
struct Step {
    int columns;
    int rows;
    int wall;
    int facingWall;
};

// The order the path search tries them: left, right, up, down.
constexpr Step neighbours[] = {
    {-1, 0, leftWall, rightWall},
    {1, 0, rightWall, leftWall},
    {0, -1, topWall, bottomWall},
    {0, 1, bottomWall, topWall},
};
constexpr int neighbourCount = sizeof neighbours / sizeof neighbours[0];

} // namespace maze
