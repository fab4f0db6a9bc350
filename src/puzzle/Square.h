#pragma once

#include "math/Vec3.h"
#include "render/Sprite.h"

class Matter;

// One maze cell: its tile picture, and the matter laid onto it, if any.
class Square : public Sprite {
public:
    static constexpr int closed = 16;
    static constexpr int start = 17;
    static constexpr int end = 18;

    Square(int kind, Vec3 scale, Vec3 position);
    ~Square(); // deletes the occupant
    Square(const Square&) = delete;
    Square& operator=(const Square&) = delete;

    void draw() override; // the tile, then the occupant

    // Takes the matter (or null) as occupant, deleting the one it replaces (but never the one it
    // is given again). The matter takes the square's position, scale and rotation. Returns matter.
    Matter* setOccupant(Matter* matter);

    // Wall bits for placing: the kind for 0..15, 10 for start and end, 0 otherwise.
    int effectiveWalls() const;

    Matter* occupant = nullptr; // owned
    int kind;                   // 0..15 wall mask, 16 closed, 17 start, 18 end
};
