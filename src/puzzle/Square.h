#pragma once

#include "math/Vec3.h"
#include "puzzle/Maze.h"
#include "render/Sprite.h"

class Matter;

// One maze cell: its tile picture, and the matter laid onto it, if any.
class Square : public Sprite {
public:
    static constexpr int closed = maze::closed;
    static constexpr int start = maze::start;
    static constexpr int end = maze::end;

    Square(int kind, Vec3 scale, Vec3 position);
    ~Square(); // deletes the occupant
    Square(const Square&) = delete;
    Square& operator=(const Square&) = delete;

    void draw() override; // the tile, then the occupant

    // Takes the matter (or null) as occupant, deleting the one it replaces (but never the one it
    // is given again). The matter takes the square's position, scale and rotation. Returns matter.
    Matter* setOccupant(Matter* matter);

    Matter* occupant = nullptr; // owned
    int kind;                   // a wall mask, or closed, start or end (Maze.h)
};
